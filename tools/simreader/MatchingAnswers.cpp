// The matching commands. Scores run from 0 to 100: the share of template bytes two
// templates have in common, so identical templates score 100 and others little.
// The scripted reader's database holds one finger, the one on its sensor, under
// id 1; the stateful one scores the finger on the sensor against its store.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Answers.h"
#include "FingerprintImage.h"
#include "ReaderState.h"
#include "ReplyLines.h"
#include "SimReader.h"
#include "utils/Utils.h"

namespace simreader {

namespace {

namespace Utils = NuboLib::Utils;

constexpr long long kEnrolledId = 1;

Reply line(const std::string& text) { return Reply::now(text + "\r\n"); }

// The bytes of a base64 template; empty for one that is not a template.
Bytes bytesOf(const std::string& base64) { return Utils::base64_decode(base64); }

int similarity(const Bytes& a, const Bytes& b) {
    const std::size_t longer = std::max(a.size(), b.size());
    if (longer == 0) return 0;
    std::size_t same = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) same += a[i] == b[i];
    return static_cast<int>(same * 100 / longer);
}

// The id field of a request, or -1 when it is none.
long long idOf(const std::string& field) {
    try {
        std::size_t end = 0;
        const long long id = std::stoll(field, &end, 10);
        return end == field.size() ? id : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Byte-wise median of three templates of one size: what two of them agree on stays.
Bytes merged(const Bytes& a, const Bytes& b, const Bytes& c) {
    Bytes out(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char v[3] = {a[i], b[i], c[i]};
        std::sort(v, v + 3);
        out[i] = v[1];
    }
    return out;
}

// The stored template closest to the finger on the sensor identifies it when its
// score reaches the reader's 1:N threshold (0 to 20000, as 0 to 100 here).
int identifyThreshold(const ReaderState& state) {
    try {
        const int value = std::stoi(state.setting("bio_id|similiarity_threshold_1ton").value_or("12000"));
        return std::max(0, std::min(value, 20000)) / 200;
    } catch (const std::exception&) {
        return 60;
    }
}

Reply matchTemplates(const std::string& request) {
    const std::vector<std::string> f = Utils::string_split(request, '|');
    if (f.size() != 3) return line("-4|0");
    const Bytes a = bytesOf(f[1]), b = bytesOf(f[2]);
    if (a.empty() || b.empty()) return line("-22|0");
    return line(Utils::to_pipe(0, similarity(a, b)));
}

Reply mergeTemplates(const std::string& request) {
    const std::vector<std::string> f = Utils::string_split(request, '|');
    if (f.size() != 4) return line("-4|0|");
    const Bytes a = bytesOf(f[1]), b = bytesOf(f[2]), c = bytesOf(f[3]);
    if (a.empty() || a.size() != b.size() || a.size() != c.size()) return line(mergeReplyLine(-10, ""));
    return line(mergeReplyLine(0, base64Of(merged(a, b, c))));
}

}  // namespace

void answerMatching(SimReader& reader) {
    // The template GetFingerprint reports for the finger on the sensor.
    const Bytes enrolled = bytesOf(templateFor(fingerprintImage(256, 320)));

    reader.on("IdentifyBio", line("0|1|100|0"));
    reader.on("MatchFingerprint", Handler([](const std::string& request) {
                  const std::vector<std::string> f = Utils::string_split(request, '|');
                  if (f.size() != 2 || idOf(f[1]) < 0) return line("-4|0|0");
                  return line(idOf(f[1]) == kEnrolledId ? "0|100|0" : "-14|0|0");
              }));
    reader.on("MatchTemplates", Handler(matchTemplates));
    reader.on("MatchTemplateByID", Handler([enrolled](const std::string& request) {
                  const std::vector<std::string> f = Utils::string_split(request, '|');
                  if (f.size() != 3 || idOf(f[1]) < 0) return line("-4|0");
                  if (idOf(f[1]) != kEnrolledId) return line("-14|0");
                  const Bytes t = bytesOf(f[2]);
                  if (t.empty()) return line("-22|0");
                  return line(Utils::to_pipe(0, similarity(t, enrolled)));
              }));
    reader.on("MergeTemplates", Handler(mergeTemplates));
}

void answerMatching(SimReader& reader, const std::shared_ptr<ReaderState>& state) {
    reader.on("IdentifyBio", Handler([state](const std::string&) {
                  const auto stored = state->templates();
                  if (stored.empty()) return line("2|-1|0|0");
                  const Bytes finger = bytesOf(state->fingerTemplate());
                  long long best = -1;
                  int bestScore = -1;
                  for (const auto& entry : stored) {
                      const int score = similarity(finger, bytesOf(entry.second));
                      if (score > bestScore) {
                          best = entry.first;
                          bestScore = score;
                      }
                  }
                  if (bestScore < identifyThreshold(*state)) return line("-18|-1|0|0");
                  return line(Utils::to_pipe(0, best, bestScore, 0));
              }));
    reader.on("MatchFingerprint", Handler([state](const std::string& request) {
                  const std::vector<std::string> f = Utils::string_split(request, '|');
                  if (f.size() != 2 || idOf(f[1]) < 0) return line("-4|0|0");
                  const auto stored = state->templateOf(idOf(f[1]));
                  if (!stored) return line("-14|0|0");
                  return line(Utils::to_pipe(0, similarity(bytesOf(state->fingerTemplate()), bytesOf(*stored)), 0));
              }));
    reader.on("MatchTemplates", Handler(matchTemplates));
    reader.on("MatchTemplateByID", Handler([state](const std::string& request) {
                  const std::vector<std::string> f = Utils::string_split(request, '|');
                  if (f.size() != 3 || idOf(f[1]) < 0) return line("-4|0");
                  const auto stored = state->templateOf(idOf(f[1]));
                  if (!stored) return line("-14|0");
                  const Bytes t = bytesOf(f[2]);
                  if (t.empty()) return line("-22|0");
                  return line(Utils::to_pipe(0, similarity(t, bytesOf(*stored))));
              }));
    reader.on("MergeTemplates", Handler(mergeTemplates));
}

}  // namespace simreader
