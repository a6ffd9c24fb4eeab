// The capture functions of the C interface, end to end: the C function, the
// facade, the transaction and the serial channel against the simulated reader on
// a pseudo-terminal.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ReplyLines.h"
#include "SimReader.h"
#include "dacta.h"
#include "facade/Nubo.h"
#include "fixtures/CaptureCases.h"
#include "fixtures/FixedPortReader.h"
#include "utils/Utils.h"

using simreader::Millis;
using simreader::Reply;
using Bytes = std::vector<unsigned char>;

namespace {

using dacta_test::scripted;

const std::string kCrLf = "\r\n";
// Five fields parted by bars: result code 0, width 4, height 2, the image checksum, and the base64
// of the 4 x 2 = 8 bytes in kEight. The line end is left off so that a test can append more fields
// first.
const std::string kExample = "0|4|2|1842220450|AAECAwQFBgc=";
const Bytes kEight = {0, 1, 2, 3, 4, 5, 6, 7};

using simreader::pattern;

// Every test starts with no channel and the port fixed to its own reader.
class CaptureApi : public dacta_test::FixedPortReader {};

// Outputs start as garbage so that every write shows.
unsigned char garbageByte = 0xAA;
char garbageChar = 'x';

// The image outputs of one call. A fresh one is needed for each call, since a value left by the
// last call could pass for one written by this call. 77 matches no size in the cases written out
// below, and the pointer has a real address that the checks can tell from null.
struct ImageOut {
    unsigned char* image = &garbageByte;
    unsigned int width = 77;
    unsigned int height = 77;
};

// The handed-out image is the first width x height bytes of `pixels`, or null with
// 0 x 0 when `width` is 0; the buffer goes back through DACTA_FreeByteArray.
void expectImage(ImageOut& out, unsigned width, unsigned height, const Bytes& pixels) {
    if (width == 0) {
        EXPECT_EQ(out.image, nullptr);
        EXPECT_EQ(out.width, 0u);
        EXPECT_EQ(out.height, 0u);
        return;
    }
    // An ASSERT that fails leaves only this helper, not the test that called it. Both pointer
    // checks must come before the read and the free below: an output the function never wrote
    // still points at garbageByte, which is no heap buffer.
    ASSERT_NE(out.image, nullptr);
    ASSERT_NE(out.image, &garbageByte);
    EXPECT_EQ(out.width, width);
    EXPECT_EQ(out.height, height);
    // The cast comes first so that the product is formed in size_t, not in unsigned int.
    const std::size_t size = static_cast<std::size_t>(width) * height;
    // `pixels` may be longer than the image, as when rows were cropped, but never shorter: the
    // range built from it on the next line would run past its end.
    ASSERT_LE(size, pixels.size());
    EXPECT_EQ(Bytes(out.image, out.image + size), Bytes(pixels.begin(), pixels.begin() + size));
    EXPECT_EQ(DACTA_FreeByteArray(out.image), 0);
}

// A null `expected` means the function must have set the output to null; an empty string does not
// pass. Otherwise the text is compared as it came in the reply, still in base64, and released with
// DACTA_FreeString, once it is known not to be the caller's own garbageChar.
void expectTemplate(char* text, const char* expected) {
    if (expected == nullptr) {
        EXPECT_EQ(text, nullptr);
        return;
    }
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text, &garbageChar);
    EXPECT_STREQ(text, expected);
    EXPECT_EQ(DACTA_FreeString(text), 0);
}

using ImageFunction = int (*)(unsigned char**, unsigned int*, unsigned int*);
// One C function with the command it sends. The keyword is also the whole request line, as these
// commands take no arguments. `crops` marks the functions that hand out a tall image without its
// last 20 rows; the others hand out every row.
struct ImageCommand {
    ImageFunction function;
    const char* keyword;
    bool crops;
};
const ImageCommand kImageCommands[] = {
    {DACTA_CaptureImage, "GetDedo", true},
    {DACTA_CheckFingerprint, "GetDedoImmediate", true},
    {DACTA_CaptureRawImage, "GetRawImage", false},
    {DACTA_CaptureAdjustedImage, "GetAdjustedImage", false},
};

}  // namespace

// Runs every reply through all four image functions. The code alone does not tell whether an image
// is handed out: -7 comes with the full image when the checksum is wrong, and with null and 0 x 0
// when the image is too short.
TEST_F(CaptureApi, ImageCaptures) {
    const Bytes p602 = pattern(602);
    struct Case {
        const char* what;
        Reply reply;
        int code;
        unsigned width, height, croppedHeight;  // width 0: nothing handed out
        Bytes pixels;
    };
    // The 301-row reply fails its checksum, so it is expected at full height even from the
    // functions that crop. In the short image 2 x 301 calls for 602 bytes and only 100 arrive. In
    // the width 0 row the reader reports success and sends 8 bytes, yet nothing may be handed out.
    // A sixth field makes the whole reply malformed, hence -1.
    const Case cases[] = {
        {"echo, result 300 ms later", Reply::echoThen(kExample + kCrLf, Millis(300)), 0, 4, 2, 2, kEight},
        {"checksum mismatch, 301 rows", Reply::now(simreader::imageReplyLine(0, 2, 301, p602, 1) + kCrLf), -7, 2, 301, 301, p602},
        {"code 0, width 0", Reply::now("0|0|2|1842220450|AAECAwQFBgc=\r\n"), 0, 0, 0, 0, {}},
        {"short image, 301 rows", Reply::now(simreader::imageReplyLine(0, 2, 301, pattern(100)) + kCrLf), -7, 0, 0, 0, {}},
        {"width not a number", Reply::now("0|four|2|1842220450|AAECAwQFBgc=\r\n"), -1, 0, 0, 0, {}},
        {"six fields", Reply::now(kExample + "|x\r\n"), -1, 0, 0, 0, {}},
    };
    for (const ImageCommand& command : kImageCommands) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command.keyword) + ": " + c.what);
            sim.on(command.keyword, c.reply);
            ImageOut out;
            EXPECT_EQ(command.function(&out.image, &out.width, &out.height), c.code);
            expectOneMoreRequest(command.keyword);
            expectImage(out, c.width, command.crops ? c.croppedHeight : c.height, c.pixels);
        }
    }
}

// One reply carries both results, and they stand or fall together: in the rows that fail here, a
// fault in one part also empties the outputs of the other.
TEST_F(CaptureApi, ImageAndTemplate) {
    const Bytes p602 = pattern(602);
    // A full reply has eight fields: the five of kExample, then the quality, the template checksum
    // and the template.
    const std::string full = kExample + "|55|3675219920|QUJD";
    struct Case {
        const char* what;
        Reply reply;
        int code;
        unsigned width, height;  // width 0: nothing handed out, quality 0
        Bytes pixels;
        const char* templateText;
        int quality;
    };
    // The 301-row image is cropped here too: 301 - 20 = 281 rows, so 2 x 281 = 562 bytes are
    // compared with the start of the 602 sent. In the last row 4 x 2 calls for 8 bytes and 3
    // arrive; the template after them is well formed, but is not handed out either.
    const Case cases[] = {
        {"echo, result 300 ms later", Reply::echoThen(full + kCrLf, Millis(300)), 0, 4, 2, kEight, "QUJD", 55},
        {"301 rows", Reply::now(simreader::fingerprintReplyLine(0, 2, 301, p602, 55, "QUJD") + kCrLf), 0, 2, 281,
         p602, "QUJD", 55},
        {"template checksum not a number", Reply::now(kExample + "|55|x|QUJD\r\n"), -1, 0, 0, {}, nullptr, 0},
        {"seven fields", Reply::now(kExample + "|55|3675219920\r\n"), -1, 0, 0, {}, nullptr, 0},
        {"short image", Reply::now(simreader::imageReplyLine(0, 4, 2, {0, 1, 2}) + "|55|3675219920|QUJD\r\n"), -7, 0, 0, {},
         nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.on("GetFingerprint", c.reply);
        ImageOut out;
        char* text = &garbageChar;
        int quality = 77;
        EXPECT_EQ(DACTA_CaptureImageAndTemplate(&text, &out.image, &out.width, &out.height, &quality), c.code);
        expectOneMoreRequest("GetFingerprint");
        expectImage(out, c.width, c.height, c.pixels);
        expectTemplate(text, c.templateText);
        EXPECT_EQ(quality, c.quality);
    }
}

// Here the image travels to the reader, so the request is checked as a whole line: keyword, width,
// height and the pixels in base64.
TEST_F(CaptureApi, TemplateExtraction) {
    static const unsigned char four[] = {1, 2, 3, 4};
    const std::string request = "ExtractTemplate|2|2|AQIDBA==";
    const std::string good = "0|55|3675219920|QUJD\r\n";
    struct Case {
        const char* what;
        unsigned width, height;
        const unsigned char* image;
        std::string request;
        Reply reply;
        int code;
        const char* templateText;
        int quality;
    };
    // A checksum that is off by one (3675219921 for 3675219920) gives -7 but still hands out
    // template and quality, while one that is no number gives -1 and nothing. With a width or
    // height of 0 the image field is sent empty: the -4 is then the reader's own answer, and a
    // null image is accepted because 2 x 0 needs no bytes.
    const Case cases[] = {
        {"echo, result 300 ms later", 2, 2, four, request, Reply::echoThen(good, Millis(300)), 0, "QUJD", 55},
        {"template checksum mismatch", 2, 2, four, request, Reply::now("0|55|3675219921|QUJD\r\n"), -7, "QUJD",
         55},
        {"checksum not a number", 2, 2, four, request, Reply::now("0|55|abc|QUJD\r\n"), -1, nullptr, 0},
        {"width 0", 0, 2, four, "ExtractTemplate|0|2|", Reply::now("-4|0|0|\r\n"), -4, nullptr, 0},
        {"height 0, no image", 2, 0, nullptr, "ExtractTemplate|2|0|", Reply::now(good), 0, "QUJD", 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.on("ExtractTemplate", c.reply);
        char* text = &garbageChar;
        int quality = 77;
        EXPECT_EQ(DACTA_ExtractTemplateFromImage(c.width, c.height, c.image, &text, &quality), c.code);
        expectOneMoreRequest(c.request);
        expectTemplate(text, c.templateText);
        EXPECT_EQ(quality, c.quality);
    }
}

// The cases the Windows host runs too.
TEST_F(CaptureApi, SharedCases) {
    for (const ImageCommand& command : kImageCommands) {
        for (const auto& c : dacta_test::kImageCases) {
            SCOPED_TRACE(std::string(command.keyword) + ": " + c.name);
            sim.on(command.keyword, scripted(c.script, c.text));
            ImageOut out;
            EXPECT_EQ(command.function(&out.image, &out.width, &out.height), c.code);
            expectOneMoreRequest(command.keyword);
            // For a tall case c.height is the height the reader sent, so the functions that crop
            // must report 20 rows fewer. The ramp below is still built for the full height;
            // expectImage compares only its first rows, which shows that the rows are cut from the
            // end.
            const unsigned height = c.tall && command.crops ? c.height - 20 : c.height;
            expectImage(out, c.width, height, simreader::ramp(static_cast<std::size_t>(c.width) * c.height));
        }
    }
    for (const auto& c : dacta_test::kFingerprintCases) {
        SCOPED_TRACE(std::string("GetFingerprint: ") + c.name);
        sim.on("GetFingerprint", scripted(c.script, c.text));
        ImageOut out;
        char* text = &garbageChar;
        int quality = 77;
        EXPECT_EQ(DACTA_CaptureImageAndTemplate(&text, &out.image, &out.width, &out.height, &quality), c.code);
        expectOneMoreRequest("GetFingerprint");
        // Unlike in the image cases above, c.height is already the height to expect, so nothing is
        // subtracted.
        expectImage(out, c.width, c.height, simreader::ramp(static_cast<std::size_t>(c.width) * c.height));
        expectTemplate(text, c.templateText);
        EXPECT_EQ(quality, c.quality);
    }
    static const unsigned char four[] = {1, 2, 3, 4};
    for (const auto& c : dacta_test::kExtractCases) {
        SCOPED_TRACE(std::string("ExtractTemplate: ") + c.name);
        sim.on("ExtractTemplate", scripted(c.script, c.text));
        char* text = &garbageChar;
        int quality = 77;
        EXPECT_EQ(DACTA_ExtractTemplateFromImage(c.width, c.height, four, &text, &quality), c.code);
        expectOneMoreRequest(c.request);
        expectTemplate(text, c.templateText);
        EXPECT_EQ(quality, c.quality);
    }
}

TEST_F(CaptureApi, NoReaderGivesMinus8AndEmptyOutputs) {
    // The port is a static setting of the facade, not part of one call, so it holds for every call
    // below until the fixture fixes it again for the next test.
    NuboLib::Nubo::setComPort(sim.path() + "-absent");
    for (const ImageCommand& command : kImageCommands) {
        SCOPED_TRACE(command.keyword);
        ImageOut out;
        EXPECT_EQ(command.function(&out.image, &out.width, &out.height), -8);
        expectImage(out, 0, 0, {});
    }
    ImageOut out;
    char* text = &garbageChar;
    int quality = 77;
    EXPECT_EQ(DACTA_CaptureImageAndTemplate(&text, &out.image, &out.width, &out.height, &quality), -8);
    expectImage(out, 0, 0, {});
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(quality, 0);

    static const unsigned char four[] = {1, 2, 3, 4};
    // The call before left null and 0 here, just what is expected next. Without new garbage, a
    // function that wrote nothing would pass.
    text = &garbageChar;
    quality = 77;
    EXPECT_EQ(DACTA_ExtractTemplateFromImage(2, 2, four, &text, &quality), -8);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(quality, 0);
    // The simulated reader is still running under its own path, so a count of 0 shows that no call
    // fell back to it.
    EXPECT_EQ(sim.requestCount(), 0u);
}

// Refused arguments end before the facade: nothing reaches the reader, which
// answers anything it does receive.
TEST_F(CaptureApi, RefusedArgumentsSendNothing) {
    sim.otherwise(Reply::now(kExample + kCrLf));
    static const unsigned char four[] = {1, 2, 3, 4};
    unsigned char* image = nullptr;
    unsigned int w = 0, h = 0;
    char* text = nullptr;
    int q = 0;
    struct Case {
        std::string what;
        std::function<int()> call;
        int code;
    };
    std::vector<Case> cases;
    for (const ImageCommand& c : kImageCommands) {
        const std::string name = c.keyword;
        // The calls run after this loop has ended, so each keeps its own copy of `c`. The outputs
        // are captured by reference, as they live until the end of the test.
        cases.push_back({name + " null image", [&, c] { return c.function(nullptr, &w, &h); }, -3});
        cases.push_back({name + " null width", [&, c] { return c.function(&image, nullptr, &h); }, -3});
        cases.push_back({name + " null height", [&, c] { return c.function(&image, &w, nullptr); }, -3});
    }
    auto fingerprint = [&](char** t, unsigned char** i, unsigned int* pw, unsigned int* ph, int* pq) {
        // Copies are needed here: the parameters of the outer lambda are gone by the time the
        // returned call runs.
        return [=] { return DACTA_CaptureImageAndTemplate(t, i, pw, ph, pq); };
    };
    cases.push_back({"GetFingerprint null template", fingerprint(nullptr, &image, &w, &h, &q), -3});
    cases.push_back({"GetFingerprint null image", fingerprint(&text, nullptr, &w, &h, &q), -3});
    cases.push_back({"GetFingerprint null width", fingerprint(&text, &image, nullptr, &h, &q), -3});
    cases.push_back({"GetFingerprint null height", fingerprint(&text, &image, &w, nullptr, &q), -3});
    cases.push_back({"GetFingerprint null quality", fingerprint(&text, &image, &w, &h, nullptr), -3});
    auto extract = [&](unsigned width, unsigned height, const unsigned char* pixels, char** t, int* pq) {
        return [=] { return DACTA_ExtractTemplateFromImage(width, height, pixels, t, pq); };
    };
    cases.push_back({"ExtractTemplate null template", extract(2, 2, four, nullptr, &q), -3});
    cases.push_back({"ExtractTemplate null quality", extract(2, 2, four, &text, nullptr), -3});
    cases.push_back({"ExtractTemplate null image of 2 x 2", extract(2, 2, nullptr, &text, &q), -3});
    // As a 32-bit product 65536 x 65536 wraps to 0, which would pass for an empty image, and
    // 4294967295 x 2 wraps to 4294967294. Both must be refused with -4 before the four bytes
    // behind the pointer are read as an image of that size.
    cases.push_back({"ExtractTemplate 65536 x 65536", extract(65536, 65536, four, &text, &q), -4});
    cases.push_back({"ExtractTemplate 4294967295 x 2", extract(4294967295u, 2, four, &text, &q), -4});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.code);
    }
    EXPECT_EQ(sim.requestCount(), 0u);

    // The reader was listening all along.
    ImageOut out;
    // A valid call now gets the default answer set at the top, which proves that the count of 0
    // came from the refusals and not from a reader that was unreachable.
    EXPECT_EQ(DACTA_CaptureImage(&out.image, &out.width, &out.height), 0);
    expectOneMoreRequest("GetDedo");
    expectImage(out, 4, 2, kEight);
}
