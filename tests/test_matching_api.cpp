// The matching functions of the C interface, end to end against the simulated
// reader on a pseudo-terminal: request lines, which outputs each function writes
// and when, the reader's own answers, and the arguments refused before sending.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Answers.h"
#include "ReplyLines.h"
#include "SimReader.h"
#include "dacta.h"
#include "facade/Nubo.h"
#include "fixtures/FixedPortReader.h"
#include "fixtures/MatchingCases.h"

using dacta_test::kPreset;
using simreader::Millis;
using simreader::Reply;

namespace {

using dacta_test::scripted;

// A text output that must be written, also with null.
char unwrittenMark;
// An address that no allocation can return, so "left alone" can be told from both null and a real
// template. It must never reach DACTA_FreeString.
char* const kUnwritten = &unwrittenMark;

// The tests share one pattern: script the simulated reader's answer, preset the outputs with a
// value that would show if left alone, call the C function, then check the code, the one request
// line that arrived and the outputs. What happens to outputs on failure differs from function to
// function, and much of this suite pins those differences.
class MatchingApi : public dacta_test::FixedPortReader {};

// The merged template as handed out, freed; "(unwritten)" when the output was left alone.
std::string takeMerged(char* merged) {
    // The mark is compared first because it is neither null nor a string from the library; reading
    // or freeing it would be wrong. A real template is copied before it is freed, as the pointer
    // is dead afterwards.
    if (merged == kUnwritten) return "(unwritten)";
    if (merged == nullptr) return "(null)";
    std::string copy = merged;
    EXPECT_EQ(DACTA_FreeString(merged), 0);
    return copy;
}

// Uses the same "(null)" as takeMerged, so a null result compares as text. "(unwritten)" is never
// expected, which makes an untouched output fail.
std::string expectedMerged(const char* merged) { return merged ? merged : "(null)"; }

}  // namespace

// The outputs are passed through: where a case is not marked as written, all three must still hold
// the preset.
TEST_F(MatchingApi, CaptureAndIdentifyWritesOnlyWhenValid) {
    for (const auto& c : dacta_test::kIdentifyCases) {
        SCOPED_TRACE(c.name);
        sim.on("IdentifyBio", scripted(c.script, c.text));
        long long id = kPreset;
        int first = kPreset, second = kPreset;
        EXPECT_EQ(DACTA_CaptureAndIdentify(&id, &first, &second), c.code);
        expectOneMoreRequest("IdentifyBio");
        EXPECT_EQ(id, c.written ? c.id : kPreset);
        EXPECT_EQ(first, c.written ? c.firstValue : kPreset);
        EXPECT_EQ(second, c.written ? c.secondValue : kPreset);
    }
}

// There is no "written" flag here, unlike the identify cases: both values are compared after every
// answer, failed ones included.
TEST_F(MatchingApi, CaptureAndMatchCopiesAfter) {
    for (const auto& c : dacta_test::kMatchCases) {
        SCOPED_TRACE(c.name);
        sim.on("MatchFingerprint", scripted(c.script, c.text));
        int first = kPreset, second = kPreset;
        // The id 7 has to agree with the one in kMatchRequest.
        EXPECT_EQ(DACTA_CaptureAndMatch(7, &first, &second), c.code);
        expectOneMoreRequest(dacta_test::kMatchRequest);
        EXPECT_EQ(first, c.firstValue);
        EXPECT_EQ(second, c.secondValue);
    }
}

// Both commands get the same scripted reply and must arrive at the same code and score, so one
// table serves the two.
TEST_F(MatchingApi, TemplateMatchingScores) {
    for (const auto& c : dacta_test::kScoreCases) {
        SCOPED_TRACE(c.name);
        sim.on("MatchTemplates", scripted(c.script, c.text));
        sim.on("MatchTemplateByID", scripted(c.script, c.text));
        int score = kPreset;
        EXPECT_EQ(DACTA_MatchTemplates(dacta_test::kFirstTemplate, dacta_test::kSecondTemplate, &score), c.code);
        expectOneMoreRequest(dacta_test::kMatchTemplatesRequest);
        EXPECT_EQ(score, c.score) << "MatchTemplates";
        // Set back so that the second function is not judged by the score the first one left.
        score = kPreset;
        EXPECT_EQ(DACTA_MatchTemplateByID(dacta_test::kMatchId, dacta_test::kFirstTemplate, &score), c.code);
        expectOneMoreRequest(dacta_test::kMatchByIdRequest);
        EXPECT_EQ(score, c.score) << "MatchTemplateByID";
    }
}

// The output is replaced whatever the answer: by a template on success, otherwise by null. Callers
// can therefore test the pointer without having set it first.
TEST_F(MatchingApi, MergeTemplatesHandsOutTheTemplate) {
    const char* const* in = dacta_test::kMergeInputs;
    for (const auto& c : dacta_test::kMergeCases) {
        SCOPED_TRACE(c.name);
        sim.on("MergeTemplates", scripted(c.script, c.text));
        char* merged = kUnwritten;
        EXPECT_EQ(DACTA_MergeTemplates(in[0], in[1], in[2], &merged), c.code);
        expectOneMoreRequest(dacta_test::kMergeRequest);
        EXPECT_EQ(takeMerged(merged), expectedMerged(c.merged));
    }
}

// Checks how arguments become text. The lowest id is written as -9223372036854775807LL - 1 because
// 9223372036854775808 does not fit a long long. Empty templates are sent, not refused, and keep
// their separators, so two of them give "MatchTemplates||".
TEST_F(MatchingApi, RequestLines) {
    // One answer for every command, so that each call gets a reply and the next can start.
    sim.otherwise(Reply::now("0|1\r\n"));
    int score = 0, first = 0, second = 0;
    const struct {
        const char* name;
        std::function<int()> call;
        std::string line;
    } cases[] = {
        {"lowest id", [&] { return DACTA_CaptureAndMatch(-9223372036854775807LL - 1, &first, &second); },
         "MatchFingerprint|-9223372036854775808"},
        {"id 0", [&] { return DACTA_CaptureAndMatch(0, &first, &second); }, "MatchFingerprint|0"},
        {"by id: id -1 before the template", [&] { return DACTA_MatchTemplateByID(-1, "QUJD", &score); },
         "MatchTemplateByID|-1|QUJD"},
        {"by id: highest id, empty template",
         [&] { return DACTA_MatchTemplateByID(9223372036854775807LL, "", &score); },
         "MatchTemplateByID|9223372036854775807|"},
        {"two empty templates", [&] { return DACTA_MatchTemplates("", "", &score); }, "MatchTemplates||"},
        {"templates as given", [&] { return DACTA_MatchTemplates("a+b/", "==", &score); },
         "MatchTemplates|a+b/|=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The returned code is ignored, since only the line that went out matters here.
        c.call();
        expectOneMoreRequest(c.line);
    }
    // A reply that arrives well after the echo is still this request's.
    sim.on("MatchTemplates", Reply::echoThen("0|88\r\n", Millis(300)));
    EXPECT_EQ(DACTA_MatchTemplates("QUJD", "QUJD", &score), 0);
    EXPECT_EQ(score, 88);
    expectOneMoreRequest("MatchTemplates|QUJD|QUJD");
}

TEST_F(MatchingApi, NoReaderPassedThroughVersusCopiedAfter) {
    // No device exists under this path, so each call ends with -8 before a request is sent.
    NuboLib::Nubo::setComPort(sim.path() + "-absent");
    long long id = kPreset;
    int first = kPreset, second = kPreset, score = kPreset;
    EXPECT_EQ(DACTA_CaptureAndIdentify(&id, &first, &second), -8);
    EXPECT_EQ(id, kPreset);
    EXPECT_EQ(first, kPreset);
    EXPECT_EQ(second, kPreset);

    EXPECT_EQ(DACTA_CaptureAndMatch(1, &first, &second), -8);
    // This function copies its own values out after the call, so the preset is replaced by 0 even
    // though no reader answered. Identify, just above, leaves the caller's values alone.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);

    EXPECT_EQ(DACTA_MatchTemplateByID(1, "QUJD", &score), -8);
    // The two score functions differ: matching by id leaves the score as it was, matching two
    // templates sets it to 0. A caller must look at the code first, as 0 alone does not say that a
    // comparison took place.
    EXPECT_EQ(score, kPreset);
    EXPECT_EQ(DACTA_MatchTemplates("QUJD", "QUJD", &score), -8);
    EXPECT_EQ(score, 0);

    char* merged = kUnwritten;
    EXPECT_EQ(DACTA_MergeTemplates("QQ==", "Qg==", "Qw==", &merged), -8);
    EXPECT_EQ(merged, nullptr);
    EXPECT_EQ(sim.received(), "");
}

// Refused arguments send nothing; the reader would answer anything it got.
TEST_F(MatchingApi, RefusedArgumentsSendNothing) {
    sim.otherwise(Reply::now("0|97\r\n"));
    for (const char* unfit : dacta_test::kUnfitTemplates) {
        SCOPED_TRACE(std::string("template '") + unfit + "'");
        // copied after: 0, as for a call that never reached the reader
        for (int slot = 0; slot < 2; ++slot) {
            // Runs once with the unfit template first and once with it second, so a check on only
            // one of the arguments would be noticed.
            int score = kPreset;
            EXPECT_EQ(DACTA_MatchTemplates(slot == 0 ? unfit : "QUJD", slot == 1 ? unfit : "QUJD", &score), -4);
            EXPECT_EQ(score, 0);
        }
        // passed through: untouched
        int score = kPreset;
        EXPECT_EQ(DACTA_MatchTemplateByID(1, unfit, &score), -4);
        EXPECT_EQ(score, kPreset);
        for (int slot = 0; slot < 3; ++slot) {
            // Starts from three fit templates each time and spoils one, so the refusal can only
            // come from that position.
            const char* t[3] = {"QQ==", "Qg==", "Qw=="};
            t[slot] = unfit;
            char* merged = kUnwritten;
            EXPECT_EQ(DACTA_MergeTemplates(t[0], t[1], t[2], &merged), -4);
            EXPECT_EQ(merged, nullptr) << "slot " << slot;
        }
    }

    // Null templates: -1 before the facade. The score stays; the merged template is nulled.
    for (int slot = 0; slot < 2; ++slot) {
        // With null the score keeps its preset, whereas an unfit template sets it to 0 in this
        // same function: the null check returns before anything is copied out.
        int score = kPreset;
        EXPECT_EQ(DACTA_MatchTemplates(slot == 0 ? nullptr : "QUJD", slot == 1 ? nullptr : "QUJD", &score), -1);
        EXPECT_EQ(score, kPreset);
    }
    int score = kPreset;
    EXPECT_EQ(DACTA_MatchTemplateByID(1, nullptr, &score), -1);
    EXPECT_EQ(score, kPreset);
    for (int slot = 0; slot < 3; ++slot) {
        const char* t[3] = {"QQ==", "Qg==", "Qw=="};
        t[slot] = nullptr;
        char* merged = kUnwritten;
        EXPECT_EQ(DACTA_MergeTemplates(t[0], t[1], t[2], &merged), -1);
        // The merged output is set to null even when the call is refused this early, so that a
        // caller never holds a stale pointer.
        EXPECT_EQ(merged, nullptr) << "slot " << slot;
    }

    // Null outputs: -3.
    long long id = 0;
    int value = 0;
    EXPECT_EQ(DACTA_CaptureAndIdentify(nullptr, &value, &value), -3);
    EXPECT_EQ(DACTA_CaptureAndIdentify(&id, nullptr, &value), -3);
    EXPECT_EQ(DACTA_CaptureAndIdentify(&id, &value, nullptr), -3);
    EXPECT_EQ(DACTA_CaptureAndMatch(1, nullptr, &value), -3);
    EXPECT_EQ(DACTA_CaptureAndMatch(1, &value, nullptr), -3);
    EXPECT_EQ(DACTA_MatchTemplates("QUJD", "QUJD", nullptr), -3);
    // Everything is null here and the answer is -3, not -1: the output pointer is checked before
    // the templates.
    EXPECT_EQ(DACTA_MatchTemplates(nullptr, nullptr, nullptr), -3);
    EXPECT_EQ(DACTA_MatchTemplateByID(1, "QUJD", nullptr), -3);
    EXPECT_EQ(DACTA_MergeTemplates("QQ==", "Qg==", "Qw==", nullptr), -3);
    EXPECT_EQ(sim.received(), "") << "no byte of any refused call";

    // The reader was listening all along.
    EXPECT_EQ(DACTA_MatchTemplates("QUJD", "REVG", &score), 0);
    EXPECT_EQ(score, 97);
    expectOneMoreRequest("MatchTemplates|QUJD|REVG");
}

// The simulated reader's own answers: the finger on its sensor is enrolled as id 1.
TEST_F(MatchingApi, ReaderAnswersByItself) {
    simreader::answerCaptures(sim);
    simreader::answerMatching(sim);
    char* text = nullptr;
    unsigned char* image = nullptr;
    unsigned int width = 0, height = 0;
    int quality = 0;
    // Must succeed before the rest makes sense, because the captured template is the enrolled
    // finger all later comparisons use.
    ASSERT_EQ(DACTA_CaptureImageAndTemplate(&text, &image, &width, &height, &quality), 0);
    ASSERT_NE(text, nullptr);
    // Copied before the library's string is freed, since the template is needed until the end of
    // the test.
    const std::string finger = text;
    DACTA_FreeString(text);
    DACTA_FreeByteArray(image);
    const std::string other = simreader::templateFor(simreader::ramp(1000));

    long long id = kPreset;
    int first = 0, second = 0, score = kPreset;
    EXPECT_EQ(DACTA_CaptureAndIdentify(&id, &first, &second), 0);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(DACTA_CaptureAndMatch(1, &first, &second), 0);
    // Nobody is enrolled as id 2, and the reader says so with -14; the same code comes back from
    // matching by id below.
    EXPECT_EQ(DACTA_CaptureAndMatch(2, &first, &second), -14);

    EXPECT_EQ(DACTA_MatchTemplates(finger.c_str(), finger.c_str(), &score), 0);
    EXPECT_EQ(score, 100);
    EXPECT_EQ(DACTA_MatchTemplates(finger.c_str(), other.c_str(), &score), 0);
    EXPECT_LT(score, 50);
    // An empty template passes the local checks and is refused by the reader with -22, while a
    // null one would already stop in the interface with -1.
    EXPECT_EQ(DACTA_MatchTemplates(finger.c_str(), "", &score), -22);

    EXPECT_EQ(DACTA_MatchTemplateByID(1, finger.c_str(), &score), 0);
    EXPECT_EQ(score, 100);
    EXPECT_EQ(DACTA_MatchTemplateByID(1, other.c_str(), &score), 0);
    EXPECT_LT(score, 50);
    EXPECT_EQ(DACTA_MatchTemplateByID(2, finger.c_str(), &score), -14);

    char* merged = nullptr;
    EXPECT_EQ(DACTA_MergeTemplates(finger.c_str(), finger.c_str(), other.c_str(), &merged), 0);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(std::string(merged), finger) << "what two of three agree on stays";
    DACTA_FreeString(merged);
    // Set back to the mark, so that null afterwards shows the output was really written.
    merged = kUnwritten;
    // "QUJD" is well-formed base64, so the request is sent and the -10 comes from the reader. A
    // malformed template would have given -4 without sending anything.
    EXPECT_EQ(DACTA_MergeTemplates(finger.c_str(), "QUJD", finger.c_str(), &merged), -10);
    EXPECT_EQ(merged, nullptr);
}
