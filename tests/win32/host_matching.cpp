// The matching functions through dacta.dll: identification, matching against an id,
// matching and merging host templates.

#include "HostSupport.h"
#include "fixtures/MatchingCases.h"

using namespace host;
using dacta_test::kPreset;

namespace {

// Call it before takeText, because quoted reads the text. The marker is recognised by its address,
// so "unwritten" and "null" stay distinct in messages.
std::string shownMerged(char* merged) {
    if (merged == kUnwritten) return "unwritten";
    return quoted(merged);
}

// A null expectation is met by a null pointer alone; an output left at kUnwritten fails in both
// branches. Like shownMerged, it needs the text before its release.
bool mergedIs(char* merged, const char* expected) {
    if (expected == nullptr) return merged == nullptr;
    return merged != nullptr && merged != kUnwritten && std::strcmp(merged, expected) == 0;
}

std::string number(long long value) { return std::to_string(value); }

void nullOutputChecks(const Dacta& dll, Reader& reader) {
    reader.run("clear");
    long long id = 0;
    int value = 0;
    // The calls happen here, while the table is being initialised, in the order of the rows. That
    // is why the log is cleared above it and not just before the loop, which merely compares
    // stored codes.
    const struct {
        const char* what;
        int got;
    } nullOutputs[] = {
        {"DACTA_CaptureAndIdentify(NULL id)", dll.CaptureAndIdentify(nullptr, &value, &value)},
        {"DACTA_CaptureAndIdentify(NULL second value)", dll.CaptureAndIdentify(&id, &value, nullptr)},
        {"DACTA_CaptureAndMatch(NULL first value)", dll.CaptureAndMatch(1, nullptr, &value)},
        {"DACTA_MatchTemplates(NULL score)", dll.MatchTemplates("QUJD", "QUJD", nullptr)},
        {"DACTA_MatchTemplateByID(NULL score)", dll.MatchTemplateByID(1, "QUJD", nullptr)},
        {"DACTA_MergeTemplates(NULL merged)", dll.MergeTemplates("QQ==", "Qg==", "Qw==", nullptr)},
    };
    for (const auto& entry : nullOutputs) expectCode(entry.what, entry.got, -3);
    // One comparison covers all six calls, as nothing cleared the log in between.
    const std::string sent = reader.requestsDiffer({});
    check(sent.empty(), "matching null outputs: nothing reaches the reader", sent);
}

// Host templates the reader cannot take as one field, and null ones: nothing is sent.
void refusedTemplateChecks(const Dacta& dll, Reader& reader) {
    // Success is scripted on purpose. If a refused template were sent after all, the call would
    // come back with 0 and a score of 97 or a merged text, so the slip would show in the result as
    // well as in the log.
    reader.run("reply MatchTemplates 0|97");
    reader.run("reply MatchTemplateByID 0|97");
    reader.run("reply MergeTemplates 0|739719564|abc");
    reader.run("clear");
    std::string wrong;
    // The three functions agree on -4 but not on their outputs: MatchTemplates sets the score to
    // 0, MatchTemplateByID leaves it alone, MergeTemplates stores null. Callers can see these
    // differences, so they are held fixed here.
    for (const char* unfit : dacta_test::kUnfitTemplates) {
        const std::string shown = quoted(unfit);
        int score = kPreset;
        // The unfit text is the last template passed, here and in the merge, behind valid ones. A
        // check of the first argument alone would let it through.
        int code = dll.MatchTemplates("QUJD", unfit, &score);
        if (code != -4 || score != 0)
            wrong += " MatchTemplates " + shown + ": " + number(code) + ", score " + number(score) + ";";
        // Needed because the call before is expected to have stored 0; without the preset value an
        // untouched score could not be recognised.
        score = kPreset;
        code = dll.MatchTemplateByID(1, unfit, &score);
        if (code != -4 || score != kPreset)
            wrong += " MatchTemplateByID " + shown + ": " + number(code) + ", score " + number(score) + ";";
        char* merged = kUnwritten;
        code = dll.MergeTemplates("QQ==", "Qg==", unfit, &merged);
        if (code != -4 || merged != nullptr)
            wrong += " MergeTemplates " + shown + ": " + number(code) + ", " + shownMerged(merged) + ";";
    }
    check(wrong.empty(), "templates holding '|', CR or LF: -4; score 0, score untouched, merged null", wrong);

    wrong.clear();
    // A null template differs from an unfit one: -1 instead of -4, and here MatchTemplates leaves
    // the score as it was instead of setting it to 0.
    int score = kPreset;
    int code = dll.MatchTemplates(nullptr, "QUJD", &score);
    if (code != -1 || score != kPreset) wrong += " MatchTemplates: " + number(code) + ", score " + number(score) + ";";
    code = dll.MatchTemplateByID(1, nullptr, &score);
    if (code != -1 || score != kPreset)
        wrong += " MatchTemplateByID: " + number(code) + ", score " + number(score) + ";";
    char* merged = kUnwritten;
    code = dll.MergeTemplates("QQ==", nullptr, "Qw==", &merged);
    if (code != -1 || merged != nullptr) wrong += " MergeTemplates: " + number(code) + ", " + shownMerged(merged) + ";";
    check(wrong.empty(), "null templates: -1; the score untouched, merged null", wrong);

    // The log was last cleared before the loop, so this covers the unfit and the null templates
    // together.
    const std::string sent = reader.requestsDiffer({});
    check(sent.empty(), "refused templates: nothing reaches the reader", sent);
}

void identifyChecks(const Dacta& dll, Reader& reader) {
    for (const auto& c : dacta_test::kIdentifyCases) {
        // The script is set first and the log cleared after it, so that the IdentifyBio request of
        // the call is the one entry to compare.
        reader.run(std::string(c.script) + " IdentifyBio " + c.text);
        reader.run("clear");
        long long id = kPreset;
        int first = kPreset, second = kPreset;
        const int code = dll.CaptureAndIdentify(&id, &first, &second);
        // The outputs are written all together or not at all. With c.written false, the id and
        // both values must still hold kPreset, so a partly filled result fails.
        const long long wantId = c.written ? c.id : kPreset;
        const int wantFirst = c.written ? c.firstValue : kPreset;
        const int wantSecond = c.written ? c.secondValue : kPreset;
        const std::string sent = reader.requestsDiffer({"IdentifyBio"});
        check(code == c.code && id == wantId && first == wantFirst && second == wantSecond && sent.empty(),
              std::string("DACTA_CaptureAndIdentify ") + c.name,
              number(code) + ", id " + number(id) + ", values " + number(first) + " " + number(second) + sent);
    }
}

// Unlike the identification cases, these carry no flag for written outputs: the two values are
// compared as they stand in the case, so an untouched output passes only where the case itself
// names kPreset.
void matchChecks(const Dacta& dll, Reader& reader) {
    for (const auto& c : dacta_test::kMatchCases) {
        reader.run(std::string(c.script) + " MatchFingerprint " + c.text);
        reader.run("clear");
        int first = kPreset, second = kPreset;
        // The 7 belongs to kMatchRequest, the line expected at the reader; change both together.
        const int code = dll.CaptureAndMatch(7, &first, &second);
        const std::string sent = reader.requestsDiffer({dacta_test::kMatchRequest});
        check(code == c.code && first == c.firstValue && second == c.secondValue && sent.empty(),
              std::string("DACTA_CaptureAndMatch ") + c.name,
              number(code) + ", values " + number(first) + " " + number(second) + sent);
    }
}

// Runs one table through both scoring functions, which must turn the same reply into the same code
// and score. Both keywords are scripted up front, since the second call follows within the same
// pass.
void scoreChecks(const Dacta& dll, Reader& reader) {
    for (const auto& c : dacta_test::kScoreCases) {
        reader.run(std::string(c.script) + " MatchTemplates " + c.text);
        reader.run(std::string(c.script) + " MatchTemplateByID " + c.text);
        reader.run("clear");
        int score = kPreset;
        int code = dll.MatchTemplates(dacta_test::kFirstTemplate, dacta_test::kSecondTemplate, &score);
        std::string sent = reader.requestsDiffer({dacta_test::kMatchTemplatesRequest});
        check(code == c.code && score == c.score && sent.empty(), std::string("DACTA_MatchTemplates ") + c.name,
              number(code) + ", score " + number(score) + sent);
        // Without this the MatchTemplates request would still be in the log when the second one is
        // compared, and the score of the first call could pass for that of the second.
        reader.run("clear");
        score = kPreset;
        code = dll.MatchTemplateByID(dacta_test::kMatchId, dacta_test::kFirstTemplate, &score);
        sent = reader.requestsDiffer({dacta_test::kMatchByIdRequest});
        check(code == c.code && score == c.score && sent.empty(), std::string("DACTA_MatchTemplateByID ") + c.name,
              number(code) + ", score " + number(score) + sent);
    }
}

void mergeChecks(const Dacta& dll, Reader& reader) {
    const char* const* in = dacta_test::kMergeInputs;
    for (const auto& c : dacta_test::kMergeCases) {
        reader.run(std::string(c.script) + " MergeTemplates " + c.text);
        reader.run("clear");
        char* merged = kUnwritten;
        const int code = dll.MergeTemplates(in[0], in[1], in[2], &merged);
        // The verdict and the printable form are both taken while the text is alive; takeText then
        // releases it, and the check below uses the copies.
        const bool ok = mergedIs(merged, c.merged);
        const std::string shown = shownMerged(merged);
        takeText(dll, merged);
        const std::string sent = reader.requestsDiffer({dacta_test::kMergeRequest});
        check(code == c.code && ok && sent.empty(), std::string("DACTA_MergeTemplates ") + c.name,
              number(code) + ", merged " + shown + sent);
    }
}

// The reader's own answers: the finger on its sensor is enrolled as id 1, and a
// template matches itself with 100.
void readerAnswerChecks(const Dacta& dll, Reader& reader) {
    // This needs the reader's own answers, so it runs before the functions that script replies for
    // the same requests.
    reader.run("captures");
    char* fingerprintTemplate = nullptr;
    unsigned char* image = nullptr;
    unsigned int width = 0, height = 0;
    int quality = 0;
    const int captured = dll.CaptureImageAndTemplate(&fingerprintTemplate, &image, &width, &height, &quality);
    // The image is not examined, but it was handed out by the call and has to go back through the
    // library's own function.
    giveBack(dll.FreeByteArray, image);
    // finger is a string of its own, so it stays usable in the calls below after the library's
    // text has been released.
    const std::string finger = takeText(dll, fingerprintTemplate);
    check(captured == 0 && !finger.empty(), "the finger's template from DACTA_CaptureImageAndTemplate",
          number(captured));
    // Twelve base64 characters with one '=' stand for 8 bytes. The merge below counts on the
    // finger's template having another size.
    const char* other = "AAECAwQFBgc=";

    long long id = kPreset;
    int first = kPreset, second = kPreset;
    // The two values are received but not compared; what counts is the code and that the id is no
    // longer kPreset.
    int code = dll.CaptureAndIdentify(&id, &first, &second);
    check(code == 0 && id == 1, "DACTA_CaptureAndIdentify: the finger is id 1", number(code) + ", id " + number(id));
    code = dll.CaptureAndMatch(1, &first, &second);
    expectCode("DACTA_CaptureAndMatch against id 1", code, 0);
    code = dll.CaptureAndMatch(2, &first, &second);
    expectCode("DACTA_CaptureAndMatch against id 2, not enrolled", code, -14);

    int score = kPreset;
    code = dll.MatchTemplates(finger.c_str(), finger.c_str(), &score);
    check(code == 0 && score == 100, "DACTA_MatchTemplates of one template with itself: 100",
          number(code) + ", score " + number(score));
    // score still holds the 100 of the call before, so a call that returned 0 without storing a
    // score would fail the test for less than 50.
    code = dll.MatchTemplates(finger.c_str(), other, &score);
    check(code == 0 && score < 50, "DACTA_MatchTemplates of two others: a low score",
          number(code) + ", score " + number(score));

    // The captures and matches above left requests in the log; from here on the exact line is
    // compared, with the id ahead of the template.
    reader.run("clear");
    code = dll.MatchTemplateByID(1, finger.c_str(), &score);
    const std::string sent = reader.requestsDiffer({"MatchTemplateByID|1|" + finger});
    check(code == 0 && score == 100 && sent.empty(), "DACTA_MatchTemplateByID(1, the finger's template): 100, id first",
          number(code) + ", score " + number(score) + sent);

    char* merged = kUnwritten;
    code = dll.MergeTemplates(finger.c_str(), other, finger.c_str(), &merged);
    const bool same = mergedIs(merged, finger.c_str());
    const std::string shown = shownMerged(merged);
    takeText(dll, merged);
    // The text "null" is required as well as the code: an output left alone would show as
    // "unwritten" and fail, although it does not equal the finger's template either.
    check(code == -10 && !same && shown == "null", "DACTA_MergeTemplates of templates of two sizes: -10, null",
          number(code) + ", " + shown);
    // The pointer from the first merge has been given up, so the marker is set again before reuse.
    merged = kUnwritten;
    code = dll.MergeTemplates(finger.c_str(), finger.c_str(), finger.c_str(), &merged);
    const bool kept = mergedIs(merged, finger.c_str());
    takeText(dll, merged);
    check(code == 0 && kept, "DACTA_MergeTemplates of three alike: the same template", number(code));
}

// readerAnswerChecks comes before the table-driven functions, whose scripts would replace the
// answers it depends on. refusedTemplateChecks can come last because it sets its own scripts and
// expects no request.
void matchingChecks(const Dacta& dll, Reader& reader, const Context&) {
    nullOutputChecks(dll, reader);
    readerAnswerChecks(dll, reader);
    identifyChecks(dll, reader);
    matchChecks(dll, reader);
    scoreChecks(dll, reader);
    mergeChecks(dll, reader);
    refusedTemplateChecks(dll, reader);
}

}  // namespace

HOST_CHECKS(30, "matching", matchingChecks);
