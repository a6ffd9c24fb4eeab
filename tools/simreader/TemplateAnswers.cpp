// The template store as a reader keeps it: a database in memory that enrolment,
// saving and deletion change and the other commands read. Enrolment stores the
// template of the finger on the sensor.

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Answers.h"
#include "ReaderState.h"
#include "ReplyLines.h"
#include "SimReader.h"
#include "utils/Utils.h"

namespace simreader {

namespace {

Reply line(const std::string& text) { return Reply::now(text + "\r\n"); }

// The request's fields, and its id field converted; false when there is no such
// field count or the id is not a number.
bool idRequest(const std::string& request, std::size_t fieldCount, std::vector<std::string>& fields,
               long long& id) {
    fields = NuboLib::Utils::string_split(request, '|');
    if (fields.size() != fieldCount) return false;
    try {
        std::size_t used = 0;
        id = std::stoll(fields[1], &used);
        return used == fields[1].size();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

void answerTemplate(SimReader& reader, const std::shared_ptr<ReaderState>& state) {
    reader.on("EnrollBio", Handler([state](const std::string&) {
                  return line(NuboLib::Utils::to_pipe(0, state->enrol()));
              }));
    reader.on("EnrollBioWithId", Handler([state](const std::string& request) {
                  std::vector<std::string> fields;
                  long long id = 0;
                  if (!idRequest(request, 2, fields, id) || id < 0) return line("-4");
                  return line(state->enrolAs(id) ? "0" : "-9");
              }));
    reader.on("SaveTemplate", Handler([state](const std::string& request) {
                  std::vector<std::string> fields;
                  long long id = 0;
                  if (!idRequest(request, 3, fields, id) || id < 0) return line("-4");
                  if (fields[2].empty()) return line("-22");
                  return line(state->save(id, fields[2]) ? "3" : "0");
              }));
    reader.on("GetTemplate", Handler([state](const std::string& request) {
                  std::vector<std::string> fields;
                  long long id = 0;
                  if (!idRequest(request, 2, fields, id)) return line("-4|0|");
                  const auto found = state->templateOf(id);
                  if (!found) return line("-14|0|");
                  return line(NuboLib::Utils::to_pipe(0, payloadFields(*found)));
              }));
    reader.on("ReadBio", Handler([state](const std::string&) {
                  std::vector<long long> ids;
                  for (const auto& entry : state->templates()) ids.push_back(entry.first);
                  return line(idListReplyLine(ids.empty() ? 2 : 0, ids));
              }));
    reader.on("ExtractAll", Handler([state](const std::string&) {
                  const auto all = state->templates();
                  return line(extractAllReplyLine(all.empty() ? 2 : 0, all));
              }));
    reader.on("DeleteBio", Handler([state](const std::string& request) {
                  std::vector<std::string> fields;
                  long long id = 0;
                  if (!idRequest(request, 2, fields, id)) return line("-4");
                  return line(state->erase(id) ? "0" : "-14");
              }));
    reader.on("DeleteAll", Handler([state](const std::string&) {
                  state->eraseAll();
                  return line("0");
              }));
}

// One finger that stays on the sensor, enrolled under id 1, as the matching
// answers have it.
void answerTemplate(SimReader& reader) {
    ReaderState::Options one;
    one.fingers = 1;
    const auto state = std::make_shared<ReaderState>(one);
    state->enrol();  // id 1; enrolment goes on from 2
    answerTemplate(reader, state);
}

}  // namespace simreader
