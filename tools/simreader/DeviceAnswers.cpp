#include "Answers.h"
#include "SimReader.h"

namespace simreader {

void answerDevice(SimReader& reader) { reader.on("WaitNoFinger", Reply::now("0\r\n")); }

}  // namespace simreader
