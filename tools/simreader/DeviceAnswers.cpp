#include "Answers.h"
#include "SimReader.h"

namespace simreader {

// The finger is lifted at once; the reader names itself and takes any mode. The
// baud rate and the cancel are not answered: the library reads no reply to them.
void answerDevice(SimReader& reader) {
    reader.on("WaitNoFinger", Reply::now("0\r\n"));
    reader.on("GetDeviceIdentification", Reply::now("0|Orvia|SIM-000001|1.0.0\r\n"));
    reader.on("SetRsxxxMode", Reply::now("0\r\n"));
}

}  // namespace simreader
