/*
 * Answers the factory commands by checking the shape of each request, and masks the EraseBoot key
 * for logging. The scripted handlers only report a status; the stateful overload reuses them and
 * replaces Gravar, so that a well-formed request also stores its serial number in ReaderState.
 */
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "Answers.h"
#include "ReaderState.h"
#include "SimReader.h"
#include "utils/Utils.h"

namespace simreader {

namespace {

const std::string kEraseKeyword = "EraseBoot|";

bool isCount(const std::string& field) {
    // Nine digits at most keeps the value within a 32-bit int (999999999); a sign is no digit, so
    // "-1" is refused.
    if (field.empty() || field.size() > 9) return false;
    for (char c : field)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// 0 when the request has `count` fields and each is accepted, else -4, as the
// reader refuses a malformed factory request.
Handler statusFor(std::size_t count, bool (*accepted)(const std::string&)) {
    return [count, accepted](const std::string& line) {
        const std::vector<std::string> fields = NuboLib::Utils::string_split(line, '|');
        bool ok = fields.size() == count;
        // Starts at 1 because field 0 is the keyword, which `count` includes: Calibrar with count
        // 5 takes four numbers.
        for (std::size_t i = 1; ok && i < fields.size(); ++i) ok = accepted(fields[i]);
        return Reply::now(ok ? "0\r\n" : "-4\r\n");
    };
}

}  // namespace

void answerFactory(SimReader& reader) {
    reader.on("Gravar", statusFor(3, [](const std::string& field) { return !field.empty(); }));
    reader.on("Calibrar", statusFor(5, isCount));
    reader.on("FinalizarFabricacao", Reply::now("0\r\n"));
    reader.on("EraseBoot", statusFor(2, [](const std::string& field) { return !field.empty(); }));
}

// As above; a serial number written is the one the identification shows.
void answerFactory(SimReader& reader, const std::shared_ptr<ReaderState>& state) {
    answerFactory(reader);
    // Must follow the scripted registration, whose Gravar it overrides.
    reader.on("Gravar", Handler([state](const std::string& line) {
                  const std::vector<std::string> fields = NuboLib::Utils::string_split(line, '|');
                  if (fields.size() != 3 || fields[1].empty() || fields[2].empty()) return Reply::now("-4\r\n");
                  state->writeSerial(fields[1]);
                  return Reply::now("0\r\n");
              }));
}

std::string shownRequest(const std::string& line) {
    // Carriage returns are dropped before comparing, so one inside the keyword cannot hide the
    // key; other requests come back unaltered.
    std::string plain;
    for (char c : line)
        if (c != '\r') plain.push_back(c);
    if (plain.compare(0, kEraseKeyword.size(), kEraseKeyword) != 0) return line;
    return kEraseKeyword + "(key not shown)";
}

}  // namespace simreader
