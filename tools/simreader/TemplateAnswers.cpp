#include "Answers.h"
#include "SimReader.h"

namespace simreader {

void answerTemplate(SimReader&) {}

}  // namespace simreader
