#include <memory>
#include <string>
#include <vector>

#include "Answers.h"
#include "ReaderState.h"
#include "SimReader.h"
#include "utils/Utils.h"

namespace simreader {

// The reader's settings by group and name, with the values it ships with. A
// SetConfig changes one, a later GetConfig answers what it was set to; an unknown
// setting or a malformed request gives -4.
void answerParameter(SimReader& reader, const std::shared_ptr<ReaderState>& state) {
    reader.on("SetConfig", Handler([state](const std::string& line) {
                  const std::vector<std::string> f = NuboLib::Utils::string_split(line, '|');
                  if (f.size() != 4 || !state->setSetting(f[1] + "|" + f[2], f[3])) return Reply::now("-4\r\n");
                  return Reply::now("0\r\n");
              }));
    reader.on("GetConfig", Handler([state](const std::string& line) {
                  const std::vector<std::string> f = NuboLib::Utils::string_split(line, '|');
                  if (f.size() != 3) return Reply::now("-4|\r\n");
                  const auto value = state->setting(f[1] + "|" + f[2]);
                  return Reply::now(value ? "0|" + *value + "\r\n" : "-4|\r\n");
              }));
}

void answerParameter(SimReader& reader) { answerParameter(reader, std::make_shared<ReaderState>()); }

}  // namespace simreader
