#include "Answers.h"
#include "SimReader.h"

namespace simreader {

void answerMatching(SimReader&) {}

}  // namespace simreader
