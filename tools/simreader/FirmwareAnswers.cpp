#include <string>
#include <vector>

#include "Answers.h"
#include "ReplyLines.h"
#include "SimReader.h"
#include "utils/Utils.h"

namespace simreader {

// Takes any firmware whose CRC-32 matches its base64 text: 0; -7 for a checksum
// that does not, -12 for a request that carries no firmware.
void answerFirmware(SimReader& reader) {
    reader.on("UpdateFirmware", Handler([](const std::string& line) {
                  const std::vector<std::string> f = NuboLib::Utils::string_split(line, '|');
                  if (f.size() != 3 || f[1].empty()) return Reply::now("-12\r\n");
                  if (f[2] != std::to_string(crcOf(f[1]))) return Reply::now("-7\r\n");
                  return Reply::now("0\r\n");
              }));
}

}  // namespace simreader
