/*
 * Answers the capture commands in two ways. The scripted overload draws one fingerprint at
 * registration and repeats it; the stateful one asks ReaderState on each request, so a changed
 * finger shows in the next capture. ExtractTemplate uses neither: it works only from the image the
 * request carries.
 */
#include <memory>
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

const char* const kImageCaptures[] = {"GetDedo", "GetDedoImmediate", "GetRawImage", "GetAdjustedImage"};

// The template of the image in the request: the same image, the same template.
Reply extractTemplate(const std::string& line) {
    // Four fields count the keyword itself; the image is the last, and the two between are not
    // read.
    const std::vector<std::string> fields = NuboLib::Utils::string_split(line, '|');
    if (fields.size() != 4) return Reply::now("-4|0|0|\r\n");
    return Reply::now(extractReplyLine(0, 75, templateFor(NuboLib::Utils::base64_decode(fields[3]))) + "\r\n");
}

}  // namespace

void answerCaptures(SimReader& reader, unsigned int width, unsigned int height) {
    const auto pixels = std::make_shared<const Bytes>(fingerprintImage(width, height));
    const std::string image = imageReplyLine(0, width, height, *pixels) + "\r\n";
    for (const char* keyword : kImageCaptures) reader.on(keyword, Reply::now(image));
    reader.on("GetFingerprint",
              Reply::now(fingerprintReplyLine(0, width, height, *pixels, 80, templateFor(*pixels)) + "\r\n"));
    reader.on("ExtractTemplate", Handler(extractTemplate));
}

void answerCaptures(SimReader& reader, const std::shared_ptr<ReaderState>& state) {
    const Handler image = [state](const std::string&) {
        return Reply::now(imageReplyLine(0, state->width(), state->height(), state->image()) + "\r\n");
    };
    for (const char* keyword : kImageCaptures) reader.on(keyword, image);
    reader.on("GetFingerprint", Handler([state](const std::string&) {
                  // One copy serves both image and template. Calling image() twice could pair the
                  // picture of one finger with the template of another if the finger changed in
                  // between.
                  const Bytes pixels = state->image();
                  return Reply::now(fingerprintReplyLine(0, state->width(), state->height(), pixels, 80,
                                                         templateFor(pixels)) +
                                    "\r\n");
              }));
    reader.on("ExtractTemplate", Handler(extractTemplate));
}

}  // namespace simreader
