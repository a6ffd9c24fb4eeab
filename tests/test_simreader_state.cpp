// The stateful simulated reader through the C interface: a session of enrolment,
// identification, matching and deletion whose answers agree with each other, and
// the settings and serial number it keeps.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Answers.h"
#include "FingerprintImage.h"
#include "ReaderState.h"
#include "ReplyLines.h"
#include "dacta.h"
#include "fixtures/FixedPortReader.h"

namespace {

// Scores as the session reads them: the same finger 100, another below 50.
std::string scoreText(int score) { return score == 100 ? "100" : score < 50 ? "low" : std::to_string(score); }

// The id starts at 77, a marker no template here is stored under, so "2 id 77 low" shows that the
// call reported nobody and left the output alone.
std::string identify() {
    long long id = 77;
    int score = 0, second = 0;
    const int code = DACTA_CaptureAndIdentify(&id, &score, &second);
    return std::to_string(code) + " id " + std::to_string(id) + " " + scoreText(score);
}

// The score starts at 0, so a call that writes none also reads as "low". Only the code in front
// tells a poor match, "0 low", from an id that is not stored, "-14 low".
std::string matchFinger(long long id) {
    int score = 0, second = 0;
    const int code = DACTA_CaptureAndMatch(id, &score, &second);
    return std::to_string(code) + " " + scoreText(score);
}

// The return code leads the text, so an empty store reads "2:" and one with ids 1 and 3 reads "0:
// 1 3". The ids are copied into the text before the array is freed.
std::string ids() {
    long long* list = nullptr;
    unsigned int count = 0;
    std::string shown = std::to_string(DACTA_GetTemplateIDs(&list, &count)) + ":";
    for (unsigned int i = 0; i < count; ++i) shown += " " + std::to_string(list[i]);
    DACTA_FreeIDArray(list);
    return shown;
}

// The template stored under `id`, "(null)" when none was handed out.
std::string storedTemplate(long long id, int* code = nullptr) {
    // The pointer starts null so that a call handing out nothing is recognised; building a
    // std::string from null would be undefined. The copy has to be made before the buffer is
    // freed.
    char* text = nullptr;
    const int result = DACTA_GetTemplate(id, &text);
    if (code) *code = result;
    const std::string copy = text ? text : "(null)";
    DACTA_FreeString(text);
    return copy;
}

// The expected text comes from the simulator's own image and template functions, so the steps
// compare whole templates without any literal in the test.
std::string fingerTemplate(unsigned finger) {
    return simreader::templateFor(simreader::fingerprintImage(256, 320, finger));
}

// The template GetFingerprint reports for the finger on the sensor.
std::string capturedTemplate() {
    // The call fills image, size and quality as well, but only code and text are compared. Each
    // buffer goes back through the free function for its own type.
    char* text = nullptr;
    unsigned char* image = nullptr;
    unsigned int width = 0, height = 0;
    int quality = 0;
    const int code = DACTA_CaptureImageAndTemplate(&text, &image, &width, &height, &quality);
    const std::string copy = std::to_string(code) + " " + (text ? text : "(null)");
    DACTA_FreeString(text);
    DACTA_FreeByteArray(image);
    return copy;
}

// Matches a template passed in as text against the stored one, where matchFinger takes the finger
// on the sensor.
std::string matchById(long long id, const std::string& templ) {
    int score = 0;
    const int code = DACTA_MatchTemplateByID(id, templ.c_str(), &score);
    return std::to_string(code) + " " + scoreText(score);
}

class StatefulReader : public dacta_test::FixedPortReader {
protected:
    // The base fixture comes first because the answers are then installed on its `sim`. They share
    // `state` with the test, so a later putFinger changes what the next command sees.
    void SetUp() override {
        FixedPortReader::SetUp();
        simreader::answerStateful(sim, state);
    }

    // GoogleTest builds a new fixture object for each test, so every test starts with a store and
    // settings of its own.
    std::shared_ptr<simreader::ReaderState> state = std::make_shared<simreader::ReaderState>();
};

}  // namespace

// The order of the steps is part of the test: each relies on the store and the finger the earlier
// ones left. Enrolling finger 1 brings finger 2 to the sensor, and the refused enrolment leaves it
// there to be stored as 2.
TEST_F(StatefulReader, SessionHangsTogether) {
    const struct {
        const char* what;
        // Kept as a function so that the call is made in the loop, in its turn. The expected
        // strings, by contrast, are computed while the table is built.
        std::function<std::string()> run;
        std::string expected;
    } steps[] = {
        {"an empty store", ids, "2:"},
        {"nobody to identify yet", identify, "2 id 77 low"},
        {"finger 1 on the sensor", capturedTemplate, "0 " + fingerTemplate(1)},
        {"enrol finger 1 as 1", [] { return std::to_string(DACTA_CaptureAndEnroll(1)); }, "0"},
        {"then finger 2 lies on the sensor", capturedTemplate, "0 " + fingerTemplate(2)},
        {"id 1 is taken: nothing enrolled", [] { return std::to_string(DACTA_CaptureAndEnroll(1)); }, "-9"},
        {"enrol finger 2 as 2", [] { return std::to_string(DACTA_CaptureAndEnroll(2)); }, "0"},
        {"both listed", ids, "0: 1 2"},
        {"each holds its finger's template", [] { return storedTemplate(1) + " " + storedTemplate(2); },
         fingerTemplate(1) + " " + fingerTemplate(2)},
        {"finger 1 is back and identified", identify, "0 id 1 100"},
        {"it matches id 1", [] { return matchFinger(1); }, "0 100"},
        {"not id 2", [] { return matchFinger(2); }, "0 low"},
        {"nor an id not stored", [] { return matchFinger(9); }, "-14 low"},
        {"finger 2 put on the sensor", [this] { state->putFinger(2); return identify(); }, "0 id 2 100"},
        {"a template by id: its own", [] { return matchById(2, fingerTemplate(2)); }, "0 100"},
        {"a template by id: another", [] { return matchById(1, fingerTemplate(2)); }, "0 low"},
        {"a template by id: none stored", [] { return matchById(9, fingerTemplate(2)); }, "-14 low"},
        {"template 2 stored again as 3", [] { return std::to_string(DACTA_SaveTemplate(3, storedTemplate(2).c_str())); },
         "0"},
        {"and over 3 once more", [] { return std::to_string(DACTA_SaveTemplate(3, fingerTemplate(2).c_str())); },
         "3"},
        {"delete 2", [] { return std::to_string(DACTA_DeleteTemplate(2)); }, "0"},
        {"2 is gone", [] { return std::to_string(DACTA_DeleteTemplate(2)); }, "-14"},
        {"and not fetched", [] {
             // Fetching and formatting are separate statements because the operands of + have no
             // fixed order of evaluation; in one expression `code` might be read before it is
             // filled.
             int code = 0;
             const std::string text = storedTemplate(2, &code);
             return std::to_string(code) + " " + text;
         },
         "-14 (null)"},
        {"finger 2 is found as its copy", identify, "0 id 3 100"},
        {"1 and 3 left", ids, "0: 1 3"},
        {"delete all", [] { return std::to_string(DACTA_DeleteAllTemplates()); }, "0"},
        {"none left", ids, "2:"},
        {"nobody to identify again", identify, "2 id 77 low"},
    };
    // EXPECT lets the session go on after a mismatch, so one broken step can make later ones fail
    // too; the first step named is the one to look at.
    for (const auto& s : steps) EXPECT_EQ(s.run(), s.expected) << s.what;
}

// A stranger is not identified; the threshold it misses is the reader's setting.
TEST_F(StatefulReader, IdentificationThreshold) {
    ASSERT_EQ(DACTA_CaptureAndEnroll(1), 0);
    ASSERT_EQ(DACTA_CaptureAndEnroll(2), 0);
    // Finger 3 is stored under neither id, so its score against both templates stays low.
    state->putFinger(3);
    EXPECT_EQ(identify(), "-18 id 77 low");
    // With the threshold at 0 even a low score is enough, so the same stranger is now identified.
    ASSERT_EQ(DACTA_SetParameter(2, "0"), 0);
    // Which of the two ids wins is left open. Only the first five characters are compared: "0 id 2
    // low" gives "0 id ", while a refusal would begin "-18 i".
    const std::string anyone = identify();
    EXPECT_EQ(anyone.substr(0, 5), "0 id ") << anyone;
}

TEST_F(StatefulReader, KeepsSettingsAndSerial) {
    // One pointer serves both reads, so each string is freed before the next call overwrites it.
    char* value = nullptr;
    ASSERT_EQ(DACTA_GetParameter(5, &value), 0);
    EXPECT_STREQ(value, "ISO");
    DACTA_FreeString(value);
    ASSERT_EQ(DACTA_SetParameter(5, "ANSI"), 0);
    ASSERT_EQ(DACTA_GetParameter(5, &value), 0);
    EXPECT_STREQ(value, "ANSI");
    DACTA_FreeString(value);

    ASSERT_EQ(DACTA_WriteSerial("SN-0042", "2024-05-01"), 0);
    // The serial just written has to come back through the device information, a different command
    // from the one that stored it.
    char *maker = nullptr, *serial = nullptr, *version = nullptr;
    ASSERT_EQ(DACTA_GetDeviceInfo(&maker, &serial, &version), 0);
    EXPECT_STREQ(serial, "SN-0042");
    // Maker and version need only be present; their wording is not fixed here.
    EXPECT_NE(maker, nullptr);
    EXPECT_NE(version, nullptr);
    DACTA_FreeString(maker);
    DACTA_FreeString(serial);
    DACTA_FreeString(version);
    EXPECT_EQ(DACTA_SetRsxxxMode(1), 0);
}
