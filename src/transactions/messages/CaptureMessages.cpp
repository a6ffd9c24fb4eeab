#include "transactions/messages/CaptureMessages.h"

#include <cstdint>

namespace NuboLib {
namespace Transactions {
namespace Messages {

std::string EnvioGetDedo::pullMessageToSend() { return "GetDedo"; }
std::string EnvioGetDedoImmediate::pullMessageToSend() { return "GetDedoImmediate"; }
std::string EnvioGetRawImage::pullMessageToSend() { return "GetRawImage"; }
std::string EnvioGetAdjustedImage::pullMessageToSend() { return "GetAdjustedImage"; }

void RetornoGetDedo::pushReceivedMessage(std::string& received) { parseImageReply(received, true); }
void RetornoGetDedoImmediate::pushReceivedMessage(std::string& received) {
    parseImageReply(received, true);
}
void RetornoGetRawImage::pushReceivedMessage(std::string& received) {
    parseImageReply(received, false);
}
void RetornoGetAdjustedImage::pushReceivedMessage(std::string& received) {
    parseImageReply(received, false);
}

std::string EnvioGetFingerprint::pullMessageToSend() { return "GetFingerprint"; }

void RetornoGetFingerprint::pushReceivedMessage(std::string& received) {
    parseReplyInPlace(
        received, 8,
        [this](std::vector<std::string_view>& f) {
            convertImage(f, true);
            quality = Utils::to_int(std::string(f[5]));
            templateText = std::string(f[7]);
            checkPayload(f[7], f[6]);
        },
        [this] { clearImage(); });
}

void EnvioExtractTemplate::setWidth(unsigned int value) { width = value; }
void EnvioExtractTemplate::setHeight(unsigned int value) { height = value; }
void EnvioExtractTemplate::setImage(const unsigned char* value) { image = value; }

std::string EnvioExtractTemplate::pullMessageToSend() {
    if (!detail::pixelCountFits(width, height)) return std::string();
    const unsigned int n = width * height;
    if (n != 0 && image == nullptr) return std::string();
    return Utils::to_pipe(std::string("ExtractTemplate"), width, height, Utils::base64_encode(image, n));
}

void RetornoExtractTemplate::pushReceivedMessage(std::string& received) {
    parseReply(
        received, 4,
        [this](std::vector<std::string>& f) {
            quality = Utils::to_int(f[1]);
            templateText = std::move(f[3]);
            checkPayload(templateText, f[2]);
        },
        [this] { templateText.clear(); });
}

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
