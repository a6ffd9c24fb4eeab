// The capture functions through dacta.dll: images, image and template, extraction.

#include "HostSupport.h"
#include "fixtures/CaptureCases.h"

using namespace host;

namespace {

// Exactly one argument is null in each call, so a -3 can be put down to that argument alone. The
// other pointers lead to real variables.
void nullOutputChecks(const Dacta& dll, Reader& reader) {
    // Null outputs are refused before anything reaches the reader.
    reader.run("clear");
    unsigned char* image = nullptr;
    char* text = nullptr;
    unsigned int width = 0, height = 0;
    int quality = 0;
    const unsigned char pixels[4] = {1, 2, 3, 4};
    // The DLL is called while this table is being built, so all the calls are over before the
    // first result is checked. The "clear" therefore has to stay above the table, and one look at
    // the reader afterwards covers them all.
    const struct {
        const char* what;
        int got;
    } nullOutputs[] = {
        {"DACTA_CaptureImage(NULL image)", dll.CaptureImage(nullptr, &width, &height)},
        {"DACTA_CheckFingerprint(NULL width)", dll.CheckFingerprint(&image, nullptr, &height)},
        {"DACTA_CaptureRawImage(NULL height)", dll.CaptureRawImage(&image, &width, nullptr)},
        {"DACTA_CaptureAdjustedImage(NULL image)", dll.CaptureAdjustedImage(nullptr, &width, &height)},
        {"DACTA_CaptureImageAndTemplate(NULL template)",
         dll.CaptureImageAndTemplate(nullptr, &image, &width, &height, &quality)},
        {"DACTA_CaptureImageAndTemplate(NULL quality)",
         dll.CaptureImageAndTemplate(&text, &image, &width, &height, nullptr)},
        {"DACTA_ExtractTemplateFromImage(NULL template)", dll.ExtractTemplateFromImage(2, 2, pixels, nullptr, &quality)},
        {"DACTA_ExtractTemplateFromImage(NULL image of 2 x 2)",
         dll.ExtractTemplateFromImage(2, 2, nullptr, &text, &quality)},
    };
    for (const auto& entry : nullOutputs) expectCode(entry.what, entry.got, -3);
    const std::string sent = reader.requestsDiffer({});
    check(sent.empty(), "capture null outputs: nothing reaches the reader", sent);
}

struct ImageCapture {
    const char* function;
    const char* keyword;
    bool crops;  // an image taller than 300 rows loses its last 20
    ImageFunction call;
};

// Runs every image case through each of the four functions. The cases are shared, so what differs
// per function is only the keyword to script and whether a tall image is cropped.
void imageCaptureChecks(const Dacta& dll, Reader& reader) {
    const ImageCapture captures[] = {
        {"DACTA_CaptureImage", "GetDedo", true, dll.CaptureImage},
        {"DACTA_CheckFingerprint", "GetDedoImmediate", true, dll.CheckFingerprint},
        {"DACTA_CaptureRawImage", "GetRawImage", false, dll.CaptureRawImage},
        {"DACTA_CaptureAdjustedImage", "GetAdjustedImage", false, dll.CaptureAdjustedImage},
    };
    for (const ImageCapture& capture : captures) {
        for (const auto& c : dacta_test::kImageCases) {
            // The answer is scripted before the "clear", which restarts the record of requests but
            // leaves scripted answers in place. Without it the requests of the case before would
            // be counted too.
            reader.run(std::string(c.script) + " " + capture.keyword + " " + c.text);
            reader.run("clear");
            // The loop variable hides the host function of the same name; the leading :: reaches
            // the function through the using-directive.
            const Image got = ::capture(dll, capture.call);
            // The height in a case is what the reader sends. A tall case of 320 rows is expected
            // as 300 from DACTA_CaptureImage and as 320 from DACTA_CaptureRawImage.
            const unsigned int height = c.tall && capture.crops ? c.height - 20 : c.height;
            const std::string what = std::string(capture.function) + " " + c.name;
            // Both helpers return an empty string when all is as expected, so the joined text is
            // at once the verdict and the explanation.
            const std::string why = differences(got, c.code, c.width, height) + reader.requestsDiffer({capture.keyword});
            check(why.empty(), what, summary(got) + why);
        }
    }
}

// The outputs other than the image start with marker values, so that an output the call forgot to
// write shows up as kUnwritten or 12345 instead of passing for null or 0.
void fingerprintChecks(const Dacta& dll, Reader& reader) {
    for (const auto& c : dacta_test::kFingerprintCases) {
        reader.run(std::string(c.script) + " GetFingerprint " + c.text);
        reader.run("clear");
        char* templateText = kUnwritten;
        unsigned char* image = nullptr;
        unsigned int width = 12345, height = 12345;
        int quality = 12345;
        const int code = dll.CaptureImageAndTemplate(&templateText, &image, &width, &height, &quality);
        // The marker and null are ruled out before strcmp, which so reads only text the call has
        // handed out. Where a case has no template, only null passes: an output left at the marker
        // fails.
        const bool textOk = c.templateText ? templateText != kUnwritten && templateText != nullptr &&
                                                 std::strcmp(templateText, c.templateText) == 0
                                           : templateText == nullptr;
        // The text is copied for the report before takeText takes over the pointer; from there on
        // only the copy is used.
        const std::string shownText = templateText == kUnwritten ? "unwritten" : quoted(templateText);
        takeText(dll, templateText);
        const Image got = takeImage(dll, code, image, width, height);
        std::string why = differences(got, c.code, c.width, c.height) + reader.requestsDiffer({"GetFingerprint"});
        if (quality != c.quality) why += " quality " + std::to_string(quality) + ", not " + std::to_string(c.quality) + ";";
        if (!textOk) why += " template " + shownText + ";";
        check(why.empty(), std::string("DACTA_CaptureImageAndTemplate ") + c.name,
              summary(got) + ", quality " + std::to_string(quality) + ", template " + shownText + why);
    }
}

// Works like fingerprintChecks, but the expected request is part of the case because it carries
// the size and the pixels. The DLL is told no buffer length, only width and height, so a case
// meant to reach the reader must not describe more than the four pixels here.
void extractChecks(const Dacta& dll, Reader& reader) {
    const unsigned char pixels[4] = {1, 2, 3, 4};
    for (const auto& c : dacta_test::kExtractCases) {
        reader.run(std::string(c.script) + " ExtractTemplate " + c.text);
        reader.run("clear");
        char* templateText = kUnwritten;
        int quality = 12345;
        const int code = dll.ExtractTemplateFromImage(c.width, c.height, pixels, &templateText, &quality);
        const bool textOk = c.templateText ? templateText != kUnwritten && templateText != nullptr &&
                                                 std::strcmp(templateText, c.templateText) == 0
                                           : templateText == nullptr;
        const std::string shownText = templateText == kUnwritten ? "unwritten" : quoted(templateText);
        takeText(dll, templateText);
        const std::string sent = reader.requestsDiffer({c.request});
        check(code == c.code && quality == c.quality && textOk && sent.empty(),
              std::string("DACTA_ExtractTemplateFromImage ") + c.name,
              std::to_string(code) + ", quality " + std::to_string(quality) + ", template " + shownText + sent);
    }
}

// With nothing scripted the reader answers every capture with the same procedural
// fingerprint, and ExtractTemplate with the template it reports with GetFingerprint
// for the same pixels.
void fingerprintRoundTrip(const Dacta& dll, Reader& reader, const std::string& pgm) {
    // Drops the answers scripted by the earlier checks; one left over for a capture would replace
    // the fingerprint compared below.
    reader.run("captures");
    const Image dedo = capture(dll, dll.CaptureImage);
    // For an image without bytes both iterators are end(). That is why the next line tests code,
    // width and height before it dereferences them. A minimum below the maximum shows that the
    // image is not one flat grey.
    const auto range = std::minmax_element(dedo.bytes.begin(), dedo.bytes.end());
    const bool real = dedo.code == 0 && !dedo.null && dedo.width > 0 && dedo.height > 0 && *range.first < *range.second;
    check(real, "DACTA_CaptureImage of the fingerprint", summary(dedo));
    if (real && !pgm.empty()) check(writePgm(pgm, dedo), "fingerprint written to " + pgm);

    // Cropping takes rows off the end, so the cropped image must be the beginning of the raw one:
    // with 320 raw rows, the first 300 are compared. std::equal reads as many bytes from raw as
    // dedo has, so width and height are compared first.
    const Image raw = capture(dll, dll.CaptureRawImage);
    const bool sameFinger = raw.code == 0 && raw.width == dedo.width && raw.height >= dedo.height &&
                            std::equal(dedo.bytes.begin(), dedo.bytes.end(), raw.bytes.begin());
    check(sameFinger, "DACTA_CaptureRawImage: the same fingerprint, uncropped", summary(raw));

    char* fingerprintTemplate = nullptr;
    unsigned char* image = nullptr;
    unsigned int width = 0, height = 0;
    int quality = 0;
    const int code = dll.CaptureImageAndTemplate(&fingerprintTemplate, &image, &width, &height, &quality);
    const std::string templateText = takeText(dll, fingerprintTemplate);
    const Image withTemplate = takeImage(dll, code, image, width, height);
    check(code == 0 && withTemplate.bytes == dedo.bytes && !templateText.empty() && quality > 0,
          "DACTA_CaptureImageAndTemplate of the fingerprint",
          summary(withTemplate) + ", quality " + std::to_string(quality) + ", template " + quoted(templateText.c_str()));

    // Makes the extraction the first request on record, so that request(0) below is its line and
    // not that of a capture.
    reader.run("clear");
    char* extracted = nullptr;
    int extractQuality = 0;
    const int extractCode =
        dll.ExtractTemplateFromImage(raw.width, raw.height, raw.bytes.data(), &extracted, &extractQuality);
    const std::string extractedText = takeText(dll, extracted);
    check(extractCode == 0 && extractQuality > 0 && !extractedText.empty() && extractedText == templateText,
          "DACTA_ExtractTemplateFromImage of the raw fingerprint: the reader's template for it",
          std::to_string(extractCode) + ", quality " + std::to_string(extractQuality) + ", template " +
              quoted(extractedText.c_str()));
    const std::string prefix = "ExtractTemplate|" + std::to_string(raw.width) + "|" + std::to_string(raw.height) + "|";
    // Base64 turns every 3 bytes, or the rest of them, into 4 characters: 100 pixels give (100 +
    // 2) / 3 = 34 groups, hence 136 characters.
    const std::size_t base64 = (raw.bytes.size() + 2) / 3 * 4;
    const std::string request = reader.request(0);
    // Only the prefix and the length are compared here. That the pixels themselves arrived intact
    // follows from the equal template checked above.
    check(request.compare(0, prefix.size(), prefix) == 0 && request.size() == prefix.size() + base64,
          "ExtractTemplate request of " + std::to_string(raw.bytes.size()) + " pixels: " + prefix + " and " +
              std::to_string(base64) + " chars of base64",
          shortened(request));
}

// The round trip comes last and needs an unscripted reader, which it sets up itself; the other
// checks script each answer they rely on.
void captureChecks(const Dacta& dll, Reader& reader, const Context& context) {
    nullOutputChecks(dll, reader);
    imageCaptureChecks(dll, reader);
    fingerprintChecks(dll, reader);
    extractChecks(dll, reader);
    fingerprintRoundTrip(dll, reader, context.pgm);
}

}  // namespace

// Enters the family in the registry that main walks through: main prints the name as a heading and
// calls the function with the loaded DLL, the reader and the context.
HOST_CHECKS(10, "capture", captureChecks);
