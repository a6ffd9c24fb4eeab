#include "Answers.h"
#include "SimReader.h"

namespace simreader {

void answerCard(SimReader&) {}

}  // namespace simreader
