#include "Answers.h"
#include "SimReader.h"

namespace simreader {

void answerParameter(SimReader&) {}

}  // namespace simreader
