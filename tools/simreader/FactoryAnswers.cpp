#include "Answers.h"
#include "SimReader.h"

namespace simreader {

void answerFactory(SimReader&) {}

}  // namespace simreader
