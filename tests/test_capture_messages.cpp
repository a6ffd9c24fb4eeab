// The capture commands at message level: request lines, reply parsing and validation.

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "transactions/Capture.h"
#include "ReplyLines.h"
#include "utils/Utils.h"

using namespace NuboLib::Transactions;
using namespace NuboLib::Transactions::Messages;
using Bytes = std::vector<unsigned char>;

namespace {

using simreader::pattern;

// The caller must keep n within b.size(), since the iterator arithmetic has no check of its own
// and running past the end is undefined.
Bytes prefix(const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + n); }

// Fields 1 to 5 of an image reply; `crcDelta` spoils the checksum.
using simreader::imageReplyLine;

// The pixels behind kExample: 4 x 2 makes eight bytes, and AAECAwQFBgc= is their base64 form.
const Bytes kEight = {0, 1, 2, 3, 4, 5, 6, 7};
// Result code, width, height, CRC-32 and image. The checksum is taken over the base64 text as
// sent, not over the decoded pixels, so editing the last field means a new fourth field too.
const std::string kExample = "0|4|2|1842220450|AAECAwQFBgc=";
// Starts with the separator so that it can be appended directly to a five-field line: quality 55,
// then the checksum of the template text, then the text itself.
const std::string kTemplate = "|55|3675219920|QUJD";  // fields 6 to 8 of GetFingerprint

// A copy of what the reply held, so it can be checked after the command object is gone. `valid` is
// kept apart from `code` because the two are independent: a checksum fault gives -7 and can still
// be valid.
struct ImageResult {
    std::string text;
    int code;
    unsigned width, height;
    Bytes image;
    bool valid;
};

// Parses a received text with no channel behind the command: the null argument is enough because
// nothing is sent. The parameter is const, so the reply gets a modifiable copy of its own.
template <class Command>
ImageResult runImage(const std::string& received) {
    Command t(nullptr);
    std::string copy = received;
    t.response.pushReceivedMessage(copy);
    // A braced list is evaluated left to right, so the fields are copied before
    // validateTransaction runs.
    return {t.response.text, t.response.code, t.response.width,
            t.response.height, t.response.image, t.validateTransaction()};
}

// GetFingerprint run on the same five fields followed by a sound template.
ImageResult runFingerprintPart(const std::string& received) {
    GetFingerprint t(nullptr);
    std::string copy = received;
    t.response.pushReceivedMessage(copy);
    return {t.response.text, t.response.code, t.response.width,
            t.response.height, t.response.image, t.validateTransaction()};
}

// Lets one table of replies run over commands of different types: `run` points at the matching
// runImage instance, and `crops` picks which expected columns of a row apply.
struct ImageCommand {
    const char* keyword;
    bool crops;
    ImageResult (*run)(const std::string&);
    std::string request;
};

// The request lines come from new commands on which nothing was set, so they show what each
// command sends by default.
std::vector<ImageCommand> imageCommands() {
    GetDedo a(nullptr);
    GetDedoImmediate b(nullptr);
    GetRawImage c(nullptr);
    GetAdjustedImage d(nullptr);
    return {{"GetDedo", true, &runImage<GetDedo>, a.request.pullMessageToSend()},
            {"GetDedoImmediate", true, &runImage<GetDedoImmediate>, b.request.pullMessageToSend()},
            {"GetRawImage", false, &runImage<GetRawImage>, c.request.pullMessageToSend()},
            {"GetAdjustedImage", false, &runImage<GetAdjustedImage>, d.request.pullMessageToSend()}};
}

// Only the cropping replies offer cropImage.
template <class T, class = void>
struct HasCrop : std::false_type {};
// Chosen only if cropImage(1u) compiles and returns void, because the result must match the
// defaulted second parameter. If cropImage returned something else, HasCrop would be false and the
// first assertion below would stop the build.
template <class T>
struct HasCrop<T, decltype(std::declval<T&>().cropImage(1u))> : std::true_type {};
static_assert(HasCrop<RetornoGetDedo>::value && HasCrop<RetornoGetDedoImmediate>::value &&
                  HasCrop<RetornoGetFingerprint>::value,
              "cropping replies");
// Giving one of these two replies a cropImage breaks the build here, before the ReplyTable rows
// that expect them to keep all 301 rows are ever run.
static_assert(!HasCrop<RetornoGetRawImage>::value && !HasCrop<RetornoGetAdjustedImage>::value,
              "replies that never crop");

}  // namespace

TEST(ImageCommands, RequestLinesAndConstruction) {
    // These requests carry no parameters, so the whole line is the keyword.
    for (const ImageCommand& c : imageCommands()) EXPECT_EQ(c.request, c.keyword);
    GetDedo t(nullptr);
    // The reply keeps a pointer to the request of its own transaction, so the request must stay
    // alive as long as the reply uses it.
    EXPECT_EQ(t.response.request, &t.request);
    // A reply that has read nothing yet holds -1, the same code as an unreadable one, so it cannot
    // be taken for a success with code 0.
    EXPECT_EQ(t.response.code, -1);
    EXPECT_EQ(t.response.width, 0u);
    EXPECT_TRUE(t.response.image.empty());
    EXPECT_FALSE(t.validateTransaction());
}

// Each case runs on the bare result line and, when it has five fields, through
// GetFingerprint with a sound template after it: the first five fields are one rule.
TEST(ImageCommands, ReplyTable) {
    // Sized for two-pixel rows: 602 bytes are 301 rows and 800 are 400 rows, while 610 is 8 bytes
    // more than 301 rows need.
    const Bytes p602 = pattern(602), p800 = pattern(800), p610 = pattern(610);
    // Holds no bytes at all: it is the expected image when nothing was decoded.
    const Bytes zeros;
    struct Case {
        const char* name;
        std::string line;
        // An unreadable line gives -1, whatever its first field says: "-6" alone is -1, not -6. A
        // checksum fault or a short image gives -7, but only over a code of zero or more; a
        // negative code from the reader is kept.
        int code;
        // A line with the wrong number of fields is kept as text, while a line whose fields do not
        // convert leaves the text empty.
        std::string text;  // "=" stands for the line itself
        unsigned width, height;
        Bytes image;
        // Follows the dimensions and the image size, not the code: code -2 with a full 4 x 2 image
        // is valid, and code 0 with width 0 is not. A caller has to look at both.
        bool valid;
        // what the cropping commands give instead, when they differ
        bool cropDiffers;
        // Read only when cropDiffers is true; the other rows fill it with 0 and an empty image.
        unsigned cropHeight;
        Bytes cropImage;
    };
    // A crop needs more than 300 rows, a code that is not negative and an image that covers width
    // x height. For 2 x 301, 20 rows go, which leaves 281 rows and 281 x 2 = 562 bytes. For 2 x
    // 400 it leaves 380 rows and 760 bytes. The checksum and size checks have to come first,
    // because the -7 they set is what keeps a faulty image from being cropped.
    const std::vector<Case> cases = {
        {"the example reply", kExample, 0, "=", 4, 2, kEight, true, false, 0, {}},
        {"checksum off by one", "0|4|2|1842220451|AAECAwQFBgc=", -7, "=", 4, 2, kEight, true, false, 0, {}},
        {"checksum fault replaces a positive code", "3|4|2|1842220451|AAECAwQFBgc=", -7, "=", 4, 2, kEight, true,
         false, 0, {}},
        {"negative code kept over a checksum fault", "-2|4|2|1842220451|AAECAwQFBgc=", -2, "=", 4, 2, kEight, true,
         false, 0, {}},
        {"error with an empty image", "-6|0|0|0|", -6, "=", 0, 0, zeros, false, false, 0, {}},
        {"zero width is not valid", "0|0|2|1842220450|AAECAwQFBgc=", 0, "=", 0, 2, kEight, false, false, 0, {}},
        {"one field where five are expected", "-6", -1, "=", 0, 0, zeros, false, false, 0, {}},
        {"six fields where five are expected", kExample + "|x", -1, "=", 0, 0, zeros, false, false, 0, {}},
        {"four fields where five are expected", "0|4|2|1842220450", -1, "=", 0, 0, zeros, false, false, 0, {}},
        {"width not a number", "0|four|2|1842220450|AAECAwQFBgc=", -1, "", 0, 0, zeros, false, false, 0, {}},
        {"code not a number", "x|4|2|1842220450|AAECAwQFBgc=", -1, "", 0, 0, zeros, false, false, 0, {}},
        {"checksum not a number", "0|4|2|x|AAECAwQFBgc=", -1, "", 0, 0, zeros, false, false, 0, {}},
        {"checksum beyond 32 bits", "0|4|2|4294967296|AAECAwQFBgc=", -1, "", 0, 0, zeros, false, false, 0, {}},
        {"width with letters after the digits", "0|4x|2|1842220450|AAECAwQFBgc=", 0, "=", 4, 2, kEight, true, false,
         0, {}},
        {"height beyond 32 bits", "0|4|4294967296|1842220450|AAECAwQFBgc=", -1, "", 0, 0, zeros, false, false, 0,
         {}},
        {"negative width wraps to four", "0|-4294967292|2|1842220450|AAECAwQFBgc=", 0, "=", 4, 2, kEight, true,
         false, 0, {}},
        // a CRC-32 covers the whole field, also what follows the end of the base64
        {"text after the base64 spoils the checksum", "0|4|2|1842220450|AAECAwQFBgc=!", -7, "=", 4, 2, kEight, true,
         false, 0, {}},
        // 301 rows: the cropping commands drop the last 20
        {"301 rows lose the last 20", imageReplyLine(0, 2, 301, p602), 0, "=", 2, 301, p602, true, true, 281,
         prefix(p602, 562)},
        {"300 rows are never cropped", imageReplyLine(0, 2, 300, prefix(p602, 600)), 0, "=", 2, 300,
         prefix(p602, 600), true, false, 0, {}},
        {"a positive code still crops", imageReplyLine(1, 2, 400, p800), 1, "=", 2, 400, p800, true, true, 380,
         prefix(p800, 760)},
        {"a negative code never crops", imageReplyLine(-3, 2, 400, p800), -3, "=", 2, 400, p800, true, false, 0, {}},
        {"a checksum fault never crops", imageReplyLine(0, 2, 400, p800, 1), -7, "=", 2, 400, p800, true, false, 0,
         {}},
        // a larger image is kept; a crop cuts it to the rows that stay
        {"a larger image is kept whole", imageReplyLine(0, 4, 2, pattern(9)), 0, "=", 4, 2, pattern(9), true, false,
         0, {}},
        {"a larger image cropped to its rows", imageReplyLine(0, 2, 301, p610), 0, "=", 2, 301, p610, true, true,
         281, prefix(p610, 562)},
        // an image shorter than width x height is a payload error, never cropped
        {"short image of 301 rows", imageReplyLine(0, 2, 301, prefix(p602, 100)), -7, "=", 2, 301,
         prefix(p602, 100), false, false, 0, {}},
        {"short image replaces a positive code", imageReplyLine(2, 4, 2, prefix(kEight, 7)), -7, "=", 4, 2,
         prefix(kEight, 7), false, false, 0, {}},
        {"short image keeps a negative code", imageReplyLine(-3, 2, 301, prefix(p602, 100)), -3, "=", 2, 301,
         prefix(p602, 100), false, false, 0, {}},
        {"short image with a checksum fault", imageReplyLine(0, 2, 400, prefix(p602, 100), 1), -7, "=", 2, 400,
         prefix(p602, 100), false, false, 0, {}},
        // 65536 x 65536 is 0 in 32 bits: the product must not wrap
        {"pixel count must not wrap", imageReplyLine(0, 65536, 65536, kEight), -7, "=", 65536, 65536, kEight, false,
         false, 0, {}},
    };
    // Every row runs on all four commands. The loop keeps the returned vector alive, so the
    // reference to its elements stays good.
    for (const ImageCommand& cmd : imageCommands()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // GetRawImage and GetAdjustedImage are held to the uncropped columns even in rows
            // where the others crop.
            const bool cropped = cmd.crops && c.cropDiffers;
            const unsigned height = cropped ? c.cropHeight : c.height;
            const Bytes& image = cropped ? c.cropImage : c.image;
            const std::string text = c.text == "=" ? c.line : c.text;
            // Cut short for the failure message: 800 pixels alone are 1068 base64 characters.
            const std::string where = std::string(cmd.keyword) + " <- " + c.line.substr(0, 60);

            const ImageResult r = cmd.run(c.line);
            EXPECT_EQ(r.code, c.code) << where;
            // The text stays the line as received after a crop too, so its height field can still
            // say 301 while the height member says 281.
            EXPECT_EQ(r.text, text) << where;
            EXPECT_EQ(r.width, c.width) << where;
            EXPECT_EQ(r.height, height) << where;
            EXPECT_EQ(r.image, image) << where;
            EXPECT_EQ(r.valid, c.valid) << where;
        }
    }
    // GetFingerprint shares the first five fields and crops
    for (const Case& c : cases) {
        // The template adds three fields, so only a five-field line reaches the eight that
        // GetFingerprint expects. "-6" would become four fields and fail on the count, which the
        // GetFingerprint table tests separately.
        if (NuboLib::Utils::string_split(c.line, '|').size() != 5) continue;
        SCOPED_TRACE(c.name);
        const std::string line = c.line + kTemplate;
        const ImageResult r = runFingerprintPart(line);
        const std::string where = "GetFingerprint <- " + line.substr(0, 60);
        EXPECT_EQ(r.code, c.code) << where;
        EXPECT_EQ(r.text, c.text == "=" ? line : c.text) << where;
        EXPECT_EQ(r.width, c.width) << where;
        // No check for a cropping command here, because GetFingerprint always follows the cropping
        // columns.
        EXPECT_EQ(r.height, c.cropDiffers ? c.cropHeight : c.height) << where;
        EXPECT_EQ(r.image, c.cropDiffers ? c.cropImage : c.image) << where;
        // kTemplate is sound, so the template adds no fault and the verdict is the one expected
        // for the image fields alone.
        EXPECT_EQ(r.valid, c.valid) << where;
    }
}

// A reply may hold one echo, equal to the command's own request, and then exactly one result line;
// the echo may be absent. Anything else gives -1 and an empty text. A lone keyword counts as an
// echo without a result: taken as a one-field result line, it would have been kept as the text, as
// "-6" is in ReplyTable.
TEST(ImageCommands, EchoForms) {
    for (const ImageCommand& cmd : imageCommands()) {
        const std::string kw = cmd.keyword;
        const struct {
            const char* name;
            std::string received;
            int code;
            std::string text;
        } cases[] = {
            {"echo then result", kw + "\r\n" + kExample + "\r\n", 0, kExample},
            {"echo then result, bare line feeds", kw + "\n" + kExample + "\n", 0, kExample},
            {"result without an echo", kExample + "\r\n", 0, kExample},
            {"echo alone with a line feed", kw + "\n", -1, ""},
            {"echo alone without a line end", kw, -1, ""},
            {"echo of another command", "GetFinger\r\n" + kExample + "\r\n", -1, ""},
            {"echo then two results", kw + "\r\n" + kExample + "\r\n" + kExample + "\r\n", -1, ""},
            {"echo then an empty line", kw + "\r\n\r\n", -1, ""},
            {"nothing received at all", "", -1, ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const ImageResult r = cmd.run(c.received);
            EXPECT_EQ(r.code, c.code) << kw << " <- " << c.received;
            EXPECT_EQ(r.text, c.text) << kw << " <- " << c.received;
            // Code and validity agree in this table because each row either yields the sound 4 x 2
            // example or no image at all.
            EXPECT_EQ(r.valid, c.code == 0) << kw << " <- " << c.received;
        }
    }
}

// Calls the crop without parsing, which reaches sizes and row counts that the commands never
// produce. A height of 300 or less is left alone. Above that, at least one row must remain: 349 of
// 350 is accepted, 350 of 350 throws.
TEST(ImageCommands, CropImageDirectly) {
    struct Case {
        const char* name;
        unsigned width, height, rows;
        std::size_t bytes;
        bool throws;
        unsigned endHeight;
        std::size_t endBytes;
    };
    // In the last row 65557 - 20 = 65537 rows stay, and 65536 x 65537 is 2^32 + 65536. Computed in
    // 32 bits that is 65536, and the crop would cut the 196608 bytes to a third.
    const Case cases[] = {
        {"five rows off 300", 10, 300, 5, 3000, false, 300, 3000},
        {"cropping every row throws", 10, 350, 350, 3500, true, 350, 3500},
        {"cropping more rows than there are", 10, 350, 351, 3500, true, 350, 3500},
        {"all but one row", 10, 350, 349, 3500, false, 1, 10},
        {"20 rows off 301", 2, 301, 20, 602, false, 281, 562},
        // only ever shrinks: a short image is left as it is, nothing zero-filled
        {"short image is not filled", 10, 350, 20, 100, false, 330, 100},
        // 65536 x 65537 wraps to 65536 in 32 bits; in 64 bits it exceeds the image
        {"kept size must not wrap", 65536, 65557, 20, 3 * 65536, false, 65537, 3 * 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RetornoGetDedo r;
        r.width = c.width;
        r.height = c.height;
        r.image = pattern(c.bytes);
        if (c.throws) {
            // The checks after the branch run for this case too: a refused crop must leave height
            // and image as they were, so the range has to be tested before either is changed.
            EXPECT_THROW(r.cropImage(c.rows), std::exception) << c.height << "/" << c.rows;
        } else {
            r.cropImage(c.rows);
        }
        EXPECT_EQ(r.height, c.endHeight) << c.height << "/" << c.rows;
        // Compares with a newly made pattern, which relies on pattern() giving the same bytes for
        // the same size.
        EXPECT_EQ(r.image, prefix(pattern(c.bytes), c.endBytes)) << c.height << "/" << c.rows;
    }
    // the same rule on the other two cropping replies
    RetornoGetDedoImmediate immediate;
    RetornoGetFingerprint fingerprint;
    // 350 rows of 10 pixels lose 349 rows below, which leaves one row of 10 bytes.
    immediate.width = fingerprint.width = 10;
    immediate.height = fingerprint.height = 350;
    immediate.image = fingerprint.image = pattern(3500);
    immediate.cropImage(349);
    fingerprint.cropImage(349);
    EXPECT_EQ(immediate.height, 1u);
    EXPECT_EQ(immediate.image.size(), 10u);
    EXPECT_EQ(fingerprint.height, 1u);
    EXPECT_EQ(fingerprint.image.size(), 10u);
    // The crop above left a height of 1, at which nothing would be cropped and nothing thrown. 301
    // brings it back over the limit, so that removing all 301 rows is what throws.
    fingerprint.height = 301;
    EXPECT_THROW(fingerprint.cropImage(301), std::exception);
    EXPECT_EQ(fingerprint.height, 301u);
}

namespace {
// Keeps only the size of the image, since the pixels are compared in the ImageCommands table; what
// this adds is the quality and the template text.
struct FingerprintResult {
    std::string text;
    int code;
    unsigned width, height;
    std::size_t bytes;
    int quality;
    std::string templateText;
    bool valid;
};

FingerprintResult runFingerprint(const std::string& received) {
    GetFingerprint t(nullptr);
    std::string copy = received;
    t.response.pushReceivedMessage(copy);
    const RetornoGetFingerprint& r = t.response;
    return {r.text,         r.code,    r.width,          r.height, r.image.size(),
            r.quality,      r.templateText, t.validateTransaction()};
}
}  // namespace

TEST(GetFingerprint, ReplyTable) {
    GetFingerprint t(nullptr);
    EXPECT_EQ(t.request.pullMessageToSend(), "GetFingerprint");
    EXPECT_EQ(t.response.request, &t.request);
    EXPECT_EQ(t.response.quality, 0);
    EXPECT_FALSE(t.validateTransaction());

    // 2 x 301 pixels, one row over the limit, so every sound reply built on it is cropped to 281
    // rows and 562 bytes.
    const std::string f301 = imageReplyLine(0, 2, 301, pattern(602));
    const std::string full = kExample + kTemplate;
    // The fields are not all or nothing. When the template checksum does not convert, the image
    // fields stay at zero but quality 55 and the template text remain; when the quality does not
    // convert, neither is kept. An empty template matches its checksum, since the CRC-32 of no
    // bytes is 0, so the code stays 0 and only the validity fails.
    const struct {
        const char* name;
        std::string received;
        int code;
        std::string text;  // "=" stands for the received text
        unsigned width, height;
        std::size_t bytes;
        int quality;
        std::string templateText;
        bool valid;
    } cases[] = {
        {"image and template", full, 0, "=", 4, 2, 8, 55, "QUJD", true},
        {"echo then result", "GetFingerprint\r\n" + full + "\r\n", 0, full, 4, 2, 8, 55, "QUJD", true},
        {"echo of another command", "GetDedo\r\n" + full + "\r\n", -1, "", 0, 0, 0, 0, "", false},
        {"template checksum off by one", kExample + "|55|3675219921|QUJD", -7, "=", 4, 2, 8, 55, "QUJD", true},
        {"image checksum off by one", "0|4|2|1842220451|AAECAwQFBgc=" + kTemplate, -7, "=", 4, 2, 8, 55, "QUJD",
         true},
        {"negative code kept over a checksum fault", "-4|4|2|1842220450|AAECAwQFBgc=|55|3675219921|QUJD", -4, "=",
         4, 2, 8, 55, "QUJD", true},
        {"template checksum not a number", kExample + "|55|x|QUJD", -1, "", 0, 0, 0, 55, "QUJD", false},
        {"quality not a number", kExample + "|five|3675219920|QUJD", -1, "", 0, 0, 0, 0, "", false},
        {"zero quality is still valid", kExample + "|0|3675219920|QUJD", 0, "=", 4, 2, 8, 0, "QUJD", true},
        {"empty template is not valid", kExample + "|55|0|", 0, "=", 4, 2, 8, 55, "", false},
        {"seven fields where eight are expected", kExample + "|55|3675219920", -1, "=", 0, 0, 0, 0, "", false},
        {"nine fields where eight are expected", kExample + kTemplate + "|", -1, "=", 0, 0, 0, 0, "", false},
        {"301 rows lose the last 20", f301 + kTemplate, 0, "=", 2, 281, 562, 55, "QUJD", true},
        {"a negative code never crops", imageReplyLine(-5, 2, 301, pattern(602)) + kTemplate, -5, "=", 2, 301, 602,
         55, "QUJD", true},
        // a template mismatch comes after the crop, which stays
        {"template checksum fault keeps the crop", f301 + "|55|3675219921|QUJD", -7, "=", 2, 281, 562, 55, "QUJD",
         true},
        {"image checksum fault never crops", imageReplyLine(0, 2, 301, pattern(602), 1) + kTemplate, -7, "=", 2, 301,
         602, 55, "QUJD", true},
        // a short image: -7, not cropped, not valid; the template is still read
        {"short image, template still read", imageReplyLine(0, 2, 301, pattern(100)) + kTemplate, -7, "=", 2, 301,
         100, 55, "QUJD", false},
        {"short image keeps a negative code", imageReplyLine(-5, 2, 301, pattern(100)) + kTemplate, -5, "=", 2, 301,
         100, 55, "QUJD", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FingerprintResult r = runFingerprint(c.received);
        const std::string where = c.received.substr(0, 70);
        EXPECT_EQ(r.code, c.code) << where;
        // Rows with an echo name the result line instead of "=", because the echo and the line
        // ends are not part of the kept text.
        EXPECT_EQ(r.text, c.text == "=" ? c.received : c.text) << where;
        EXPECT_EQ(r.width, c.width) << where;
        // The order of the steps shows in the 301-row cases. An image fault sets -7 before the
        // crop and prevents it, leaving 301 rows; a template fault sets -7 after it, so 281 rows
        // remain. Checking the template first would turn the second result into the first.
        EXPECT_EQ(r.height, c.height) << where;
        EXPECT_EQ(r.bytes, c.bytes) << where;
        EXPECT_EQ(r.quality, c.quality) << where;
        EXPECT_EQ(r.templateText, c.templateText) << where;
        EXPECT_EQ(r.valid, c.valid) << where;
    }
}

// The line is keyword, width, height and the base64 of width x height bytes. The request has only
// a pointer and no length, so those two numbers alone decide how much is read: 1 x 3 takes three
// of the four bytes and gives AQID.
TEST(ExtractTemplate, RequestLine) {
    const unsigned char four[] = {1, 2, 3, 4};
    const Bytes fifteen = pattern(15);
    // The two largest sizes come with a buffer of four bytes, so the size has to be refused before
    // any pixel is read. 65536 x 65536 is 2^32, which 32 bits would turn into 0 pixels and a line
    // that looks sound.
    const struct {
        const char* name;
        unsigned width, height;
        const unsigned char* image;
        std::string line;
    } cases[] = {
        {"two by two image", 2, 2, four, "ExtractTemplate|2|2|AQIDBA=="},
        {"zero width without a buffer", 0, 2, nullptr, "ExtractTemplate|0|2|"},  // reads no byte
        {"zero height without a buffer", 2, 0, nullptr, "ExtractTemplate|2|0|"},
        {"no pixels at all", 0, 0, nullptr, "ExtractTemplate|0|0|"},
        {"three by five image", 3, 5, fifteen.data(),
         "ExtractTemplate|3|5|" + NuboLib::Utils::base64_encode(fifteen.data(), 15)},
        {"only the pixels it names", 1, 3, four, "ExtractTemplate|1|3|AQID"},
        // no buffer while there are pixels to read: the empty request, never sent
        {"pixels but no buffer", 2, 2, nullptr, ""},
        // 65536 x 65536 would wrap to 0 pixels in 32 bits; more than one request carries
        {"pixel count must not wrap", 65536, 65536, four, ""},
        {"largest width and height", 4294967295u, 4294967295u, four, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExtractTemplate t(nullptr);
        t.request.setWidth(c.width);
        t.request.setHeight(c.height);
        t.request.setImage(c.image);
        EXPECT_EQ(t.request.width, c.width);
        // The request keeps the caller's pointer, not a copy, so the buffer must outlive every
        // later use of the request.
        EXPECT_EQ(t.request.image, c.image);
        EXPECT_EQ(t.request.pullMessageToSend(), c.line) << c.width << "x" << c.height;
        // Building the line must not use up or change the request, because the reply needs the
        // same text again to recognise the echo.
        EXPECT_EQ(t.request.pullMessageToSend(), c.line) << "the same text every time";
    }
    ExtractTemplate fresh(nullptr);
    // Without any setter the size is 0 x 0, which needs no buffer and so gives a complete line,
    // not the empty request.
    EXPECT_EQ(fresh.request.pullMessageToSend(), "ExtractTemplate|0|0|");
    EXPECT_EQ(fresh.response.request, &fresh.request);
}

TEST(ExtractTemplate, ReplyTable) {
    // The echo must match in full, image included: AQIDBQ== in the table differs from it in the
    // last pixel only, 5 in place of 4, and the reply is rejected.
    const std::string echo = "ExtractTemplate|2|2|AQIDBA==";
    // Validity here needs a quality other than zero, whereas GetFingerprint accepts zero. The
    // quality is read before the checksum, so 55 survives a checksum that does not convert, but
    // the template text is not yet stored at that point and stays empty.
    const struct {
        const char* name;
        std::string received;
        int code;
        std::string text;  // "=" stands for the received text
        int quality;
        std::string templateText;
        bool valid;
    } cases[] = {
        {"result without an echo", "0|55|3675219920|QUJD", 0, "=", 55, "QUJD", true},
        {"echo then result", echo + "\r\n0|55|3675219920|QUJD\r\n", 0, "0|55|3675219920|QUJD", 55, "QUJD", true},
        {"echo of another image", "ExtractTemplate|2|2|AQIDBQ==\r\n0|55|3675219920|QUJD\r\n", -1, "", 0, "",
         false},
        {"echo with no result after it", echo + "\r\n", -1, "", 0, "", false},
        {"zero quality is not valid", "0|0|3675219920|QUJD", 0, "=", 0, "QUJD", false},
        {"error without a template", "-11|0|0|", -11, "=", 0, "", false},
        {"checksum off by one", "0|55|3675219921|QUJD", -7, "=", 55, "QUJD", true},
        {"negative code kept over a checksum fault", "-2|55|3675219921|QUJD", -2, "=", 55, "QUJD", true},
        {"checksum not a number", "0|55|abc|QUJD", -1, "", 55, "", false},
        {"quality not a number", "0|q|3675219920|QUJD", -1, "", 0, "", false},
        {"checksum beyond 32 bits", "0|55|4294967296|QUJD", -1, "", 55, "", false},
        {"three fields where four are expected", "0|55|3675219920", -1, "=", 0, "", false},
        {"five fields where four are expected", "0|55|3675219920|QUJD|", -1, "=", 0, "", false},
    };
    const unsigned char four[] = {1, 2, 3, 4};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExtractTemplate t(nullptr);
        // Sets the image that `echo` stands for; without these three calls the rows with an echo
        // would not match the request.
        t.request.setWidth(2);
        t.request.setHeight(2);
        t.request.setImage(four);
        std::string received = c.received;
        t.response.pushReceivedMessage(received);
        EXPECT_EQ(t.response.code, c.code) << c.received;
        EXPECT_EQ(t.response.text, c.text == "=" ? c.received : c.text) << c.received;
        EXPECT_EQ(t.response.quality, c.quality) << c.received;
        EXPECT_EQ(t.response.templateText, c.templateText) << c.received;
        EXPECT_EQ(t.validateTransaction(), c.valid) << c.received;
    }
}

TEST(ExtractTemplate, EchoIsRebuiltFromTheImage) {
    unsigned char pixels[] = {1, 2, 3, 4};
    ExtractTemplate t(nullptr);
    t.request.setWidth(2);
    t.request.setHeight(2);
    t.request.setImage(pixels);
    // Built before the pixel changes, so the echo in it still carries the old image.
    std::string received = t.request.pullMessageToSend() + "\r\n0|55|3675219920|QUJD\r\n";
    // The request now gives AQIDBQ== where the echo has AQIDBA==, so the echo no longer matches
    // and a sound result is lost with -1. A buffer must therefore stay unchanged until the reply
    // has been read.
    pixels[3] = 5;  // the host changed its image meanwhile
    t.response.pushReceivedMessage(received);
    EXPECT_EQ(t.response.code, -1);
    EXPECT_TRUE(t.response.text.empty());
}

// The channel hands its text over with takeText: the reply cuts it down to
// its result line instead of copying it, and ends exactly as after reading it.
TEST(ImageCommands, TakenTextParsesAsAReadOne) {
    const std::string big = imageReplyLine(0, 2, 301, pattern(602));
    const std::string spoiled = imageReplyLine(0, 4, 2, kEight, 1);
    // No expected values: each text is read both ways and the two outcomes are compared. That is
    // why a row may suit only one of the commands, such as the GetDedo echo, which GetFingerprint
    // has to reject in the same way on both paths.
    const struct {
        const char* name;
        std::string received;
    } cases[] = {
        {"bare line", kExample},
        {"echo and line", "GetDedo\r\n" + kExample + "\r\n"},
        {"carriage returns inside", "Get\rDedo\r\n0|4|2|18422\r20450|AAEC\rAwQFBgc=\r\n"},
        {"cropped", "GetDedo\r\n" + big + "\r\n"},
        {"checksum mismatch", spoiled + "\r\n"},
        {"fingerprint fields", "GetFingerprint\r\n" + kExample + kTemplate + "\r\n"},
        {"only the echo", "GetDedo\r\n"},
        {"first line not the echo", "Busy\r\n" + kExample + "\r\n"},
        {"three lines", "GetDedo\r\n" + kExample + "\r\nx\r\n"},
        {"empty result line", "GetDedo\r\n\r\n"},
        {"other field count", "-6\r\n"},
        {"field does not convert", "0|four|2|1842220450|AAECAwQFBgc=\r\n"},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            GetDedo read(nullptr), taken(nullptr);
            std::string copy = c.received;
            read.response.pushReceivedMessage(copy);
            // Hands over a temporary copy, so c.received is still whole for the GetFingerprint
            // block below.
            taken.response.takeText(std::string(c.received), -1);
            EXPECT_EQ(taken.response.text, read.response.text);
            EXPECT_EQ(taken.response.code, read.response.code);
            EXPECT_EQ(taken.response.width, read.response.width);
            EXPECT_EQ(taken.response.height, read.response.height);
            EXPECT_EQ(taken.response.image, read.response.image);
        }
        {
            // The same comparison on the eight-field reply, where the template text has to survive
            // being cut out of the taken string as well.
            GetFingerprint read(nullptr), taken(nullptr);
            std::string copy = c.received;
            read.response.pushReceivedMessage(copy);
            taken.response.takeText(std::string(c.received), -1);
            EXPECT_EQ(taken.response.text, read.response.text);
            EXPECT_EQ(taken.response.code, read.response.code);
            EXPECT_EQ(taken.response.image, read.response.image);
            EXPECT_EQ(taken.response.templateText, read.response.templateText);
        }
    }
}

// A long echo before a short result: the result line is copied out, not the echo's
// storage kept for it.
TEST(ExtractTemplate, TakenTextKeepsOnlyTheResultLine) {
    // 100 x 300 is exactly 30000, so the request reads the whole buffer and no more. The vector
    // must live as long as the request, which only points into it.
    const Bytes pixels = pattern(30000);
    ExtractTemplate t(nullptr);
    t.request.setWidth(100);
    t.request.setHeight(300);
    t.request.setImage(pixels.data());
    // The echo holds 40000 characters of base64, the result line only 20.
    t.response.takeText(t.request.pullMessageToSend() + "\r\n0|55|3675219920|QUJD\r\n", -1);
    EXPECT_EQ(t.response.code, 0);
    EXPECT_EQ(t.response.text, "0|55|3675219920|QUJD");
    // Erasing the echo in place would give the right text but leave more than 40000 characters
    // allocated. The limit of 1000 lies far from both sizes, so it does not depend on how a string
    // rounds up its capacity.
    EXPECT_LT(t.response.text.capacity(), 1000u);
}
