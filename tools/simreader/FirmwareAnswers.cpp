#include "Answers.h"
#include "SimReader.h"

namespace simreader {

void answerFirmware(SimReader&) {}

}  // namespace simreader
