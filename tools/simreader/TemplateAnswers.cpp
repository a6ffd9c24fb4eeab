// The template store as a reader keeps it: a small database in memory that
// enrolment, saving and deletion change and the other commands read. It starts
// with the finger on the sensor under id 1, as the matching answers have it.

#include <exception>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Answers.h"
#include "FingerprintImage.h"
#include "ReplyLines.h"
#include "SimReader.h"
#include "utils/Utils.h"

namespace simreader {

namespace {

// Touched only by the handlers, which run on the reader's own thread.
struct Store {
    std::string finger = templateFor(fingerprintImage(256, 320));  // what GetFingerprint reports
    std::map<long long, std::string> templates = {{1, finger}};
    long long nextId = 2;
};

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

void answerTemplate(SimReader& reader) {
    const auto store = std::make_shared<Store>();
    reader.on("EnrollBio", Handler([store](const std::string&) {
                  while (store->templates.count(store->nextId) != 0) ++store->nextId;
                  const long long id = store->nextId++;
                  store->templates[id] = store->finger;
                  return line(NuboLib::Utils::to_pipe(0, id));
              }));
    reader.on("EnrollBioWithId", Handler([store](const std::string& request) {
                  std::vector<std::string> fields;
                  long long id = 0;
                  if (!idRequest(request, 2, fields, id) || id < 0) return line("-4");
                  if (store->templates.count(id) != 0) return line("-9");
                  store->templates[id] = store->finger;
                  return line("0");
              }));
    reader.on("SaveTemplate", Handler([store](const std::string& request) {
                  std::vector<std::string> fields;
                  long long id = 0;
                  if (!idRequest(request, 3, fields, id) || id < 0) return line("-4");
                  if (fields[2].empty()) return line("-22");
                  const bool overwritten = store->templates.count(id) != 0;
                  store->templates[id] = fields[2];
                  return line(overwritten ? "3" : "0");
              }));
    reader.on("GetTemplate", Handler([store](const std::string& request) {
                  std::vector<std::string> fields;
                  long long id = 0;
                  if (!idRequest(request, 2, fields, id)) return line("-4|0|");
                  const auto found = store->templates.find(id);
                  if (found == store->templates.end()) return line("-14|0|");
                  return line(NuboLib::Utils::to_pipe(0, payloadFields(found->second)));
              }));
    reader.on("ReadBio", Handler([store](const std::string&) {
                  std::vector<long long> ids;
                  for (const auto& entry : store->templates) ids.push_back(entry.first);
                  return line(idListReplyLine(ids.empty() ? 2 : 0, ids));
              }));
    reader.on("ExtractAll", Handler([store](const std::string&) {
                  const std::vector<std::pair<long long, std::string>> all(store->templates.begin(),
                                                                           store->templates.end());
                  return line(extractAllReplyLine(all.empty() ? 2 : 0, all));
              }));
    reader.on("DeleteBio", Handler([store](const std::string& request) {
                  std::vector<std::string> fields;
                  long long id = 0;
                  if (!idRequest(request, 2, fields, id)) return line("-4");
                  return line(store->templates.erase(id) != 0 ? "0" : "-14");
              }));
    reader.on("DeleteAll", Handler([store](const std::string&) {
                  store->templates.clear();
                  return line("0");
              }));
}

}  // namespace simreader
