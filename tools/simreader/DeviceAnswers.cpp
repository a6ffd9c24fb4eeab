#include <memory>
#include <string>
#include <vector>

#include "Answers.h"
#include "ReaderState.h"
#include "SimReader.h"
#include "utils/Utils.h"

namespace simreader {

// The finger is lifted at once; the reader names itself and takes any mode. The
// baud rate and the cancel are not answered: the library reads no reply to them.
void answerDevice(SimReader& reader) {
    reader.on("WaitNoFinger", Reply::now("0\r\n"));
    reader.on("GetDeviceIdentification", Reply::now("0|Orvia|SIM-000001|1.0.0\r\n"));
    reader.on("SetRsxxxMode", Reply::now("0\r\n"));
}

// As above, but the identification carries the serial number the factory wrote,
// and a mode that is no number (or a negative one) is refused.
void answerDevice(SimReader& reader, const std::shared_ptr<ReaderState>& state) {
    answerDevice(reader);
    reader.on("GetDeviceIdentification", Handler([state](const std::string&) {
                  return Reply::now(NuboLib::Utils::to_pipe(0, "Orvia", state->serialNumber(), "1.0.0") + "\r\n");
              }));
    reader.on("SetRsxxxMode", Handler([](const std::string& line) {
                  const std::vector<std::string> f = NuboLib::Utils::string_split(line, '|');
                  const bool mode = f.size() == 2 && !f[1].empty() &&
                                    f[1].find_first_not_of("0123456789") == std::string::npos && f[1].size() < 10;
                  return Reply::now(mode ? "0\r\n" : "-4\r\n");
              }));
}

}  // namespace simreader
