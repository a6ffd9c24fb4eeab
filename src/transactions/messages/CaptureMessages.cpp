/*
 * Builds the request lines of the capture commands and turns their replies into pixels, sizes and
 * templates. A request is a command name, followed by further fields when the host supplies data;
 * an empty string makes Nubo::run refuse it. Each reply goes to a shared parser together with the
 * number of fields, a step that converts them and a step that clears the outputs. The conversions
 * here start at field 1.
 */
#include "transactions/messages/CaptureMessages.h"

#include <cstdint>

namespace NuboLib {
namespace Transactions {
namespace Messages {

namespace {
// Resets all three together, so that no size is left standing beside pixels that are gone.
void clearImage(unsigned int& width, unsigned int& height, std::vector<unsigned char>& image) {
    width = 0;
    height = 0;
    std::vector<unsigned char>().swap(image);  // releases the pixels' storage too
}
}  // namespace

// Reads width, height, checksum and base64 pixels from fields 1 to 4. The outputs are filled
// before anything is checked, so a damaged image stays in them, together with a negative code.
void ReceiveMessageBase::convertImage(std::vector<std::string_view>& fields, unsigned int& width,
                                      unsigned int& height, std::vector<unsigned char>& image, bool crops) {
    width = Utils::to_u32(std::string(fields[1]));
    height = Utils::to_u32(std::string(fields[2]));
    image = Utils::base64_decode(fields[4].data(), fields[4].size());
    // Is handed the encoded text, not the decoded bytes.
    checkPayload(fields[4], fields[3]);
    // Past a failure the crop is skipped too, so such an image keeps the height the reader
    // reported.
    if (code < 0) return;  // the reader's error, or the CRC-32 failed
    if (!detail::imageComplete(width, height, image.size())) {
        // Pixels that do not fit the reported size turn even a success or notice into -7; they are
        // not cleared.
        code = Result::UsbCommunication;
    } else if (crops) {
        // Comes after the completeness test, which needs the reported height: an image of 120 rows
        // is tested as 120 and then cut to 100.
        detail::dropLastRows(height, width, image, 20);
    }
}

// The fields arrive as string_views, so the long pixel field is decoded without being copied
// first.
void ReceiveMessageBase::parseImageReply(const std::string& received, Comm::ICommSendMessage* request,
                                         unsigned int& width, unsigned int& height,
                                         std::vector<unsigned char>& image, bool crops) {
    parseReplyInPlace(
        received, request, 5,
        [&](std::vector<std::string_view>& f) { convertImage(f, width, height, image, crops); },
        [&] { clearImage(width, height, image); });
}

std::string EnvioGetDedo::pullMessageToSend() { return "GetDedo"; }
std::string EnvioGetDedoImmediate::pullMessageToSend() { return "GetDedoImmediate"; }
std::string EnvioGetRawImage::pullMessageToSend() { return "GetRawImage"; }
std::string EnvioGetAdjustedImage::pullMessageToSend() { return "GetAdjustedImage"; }

void RetornoGetDedo::cropImage(unsigned int rows) { detail::dropLastRows(height, width, image, rows); }
void RetornoGetDedo::pushReceivedMessage(std::string& received) {
    parseImageReply(received, request, width, height, image, true);
}
void RetornoGetDedoImmediate::cropImage(unsigned int rows) {
    detail::dropLastRows(height, width, image, rows);
}
void RetornoGetDedoImmediate::pushReceivedMessage(std::string& received) {
    parseImageReply(received, request, width, height, image, true);
}
void RetornoGetRawImage::pushReceivedMessage(std::string& received) {
    parseImageReply(received, request, width, height, image, false);
}
void RetornoGetAdjustedImage::pushReceivedMessage(std::string& received) {
    parseImageReply(received, request, width, height, image, false);
}

std::string EnvioGetFingerprint::pullMessageToSend() { return "GetFingerprint"; }

void RetornoGetFingerprint::cropImage(unsigned int rows) { detail::dropLastRows(height, width, image, rows); }
void RetornoGetFingerprint::pushReceivedMessage(std::string& received) {
    // Eight fields: the five of an image reply, then quality, the template's checksum and the
    // template.
    parseReplyInPlace(
        received, request, 8,
        [this](std::vector<std::string_view>& f) {
            // May already leave code negative; quality and template are still taken from the reply
            // afterwards.
            convertImage(f, width, height, image, true);
            quality = Utils::to_int(std::string(f[5]));
            templateText = std::string(f[7]);
            checkPayload(f[7], f[6]);
        },
        [this] { clearImage(width, height, image); });
}

void EnvioExtractTemplate::setWidth(unsigned int value) { width = value; }
void EnvioExtractTemplate::setHeight(unsigned int value) { height = value; }
// Keeps only the pointer: the caller's width * height bytes must stay alive and unchanged until
// pullMessageToSend has encoded them.
void EnvioExtractTemplate::setImage(const unsigned char* value) { image = value; }

std::string EnvioExtractTemplate::pullMessageToSend() {
    // Has to precede the multiplication, which could wrap: with a 32-bit unsigned int, 65536 by
    // 65536 would give 0.
    if (!detail::pixelCountFits(width, height)) return std::string();
    const unsigned int n = width * height;
    // A null image is tolerated only for zero pixels, where no byte has to be read.
    if (n != 0 && image == nullptr) return std::string();
    return Utils::to_pipe(std::string("ExtractTemplate"), width, height, Utils::base64_encode(image, n));
}

void RetornoExtractTemplate::pushReceivedMessage(std::string& received) {
    parseReply(
        received, request, 4,
        [this](std::vector<std::string>& f) {
            quality = Utils::to_int(f[1]);
            templateText = std::move(f[3]);
            // Checks templateText because f[3] was moved from on the line before and no longer
            // holds the text.
            checkPayload(templateText, f[2]);
        },
        [this] { templateText.clear(); });
}

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
