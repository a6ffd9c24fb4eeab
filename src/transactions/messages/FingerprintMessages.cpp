/*
 * Requests a fingerprint image with its template, or sends host pixels to have a template
 * extracted, and unpacks both replies. In each reply the template is stored as text first and then
 * checked against the checksum field before it.
 */
#include "transactions/messages/FingerprintMessages.h"

#include <cstdint>

namespace NuboLib {
namespace Transactions {
namespace Messages {

std::string EnvioGetFingerprint::pullMessageToSend() { return "GetFingerprint"; }

void RetornoGetFingerprint::pushReceivedMessage(std::string& received) {
    parseReply(
        received, 8,
        [this](std::vector<std::string>& f) {
            // The image comes first, so a failure here leaves quality and template untouched.
            convertImage(f, true);
            quality = Utils::to_int(f[5]);
            // Copied before the next line moves the field away.
            templateText = f[7];
            checkPayload(std::move(f[7]), f[6]);
        },
        [this] { clearImage(); });
}

void EnvioExtractTemplate::setWidth(unsigned int value) { width = value; }
void EnvioExtractTemplate::setHeight(unsigned int value) { height = value; }
void EnvioExtractTemplate::setImage(const unsigned char* value) { image = value; }

std::string EnvioExtractTemplate::pullMessageToSend() {
    const std::uint64_t n = static_cast<std::uint64_t>(width) * height;
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 and pass as an empty
    // image. A null buffer is accepted only when there are no pixels.
    if (n > 0xFFFFFFFFull || (n != 0 && image == nullptr)) return std::string();
    return Utils::to_pipe(std::string("ExtractTemplate"), width, height,
                          Utils::base64_encode(image, static_cast<unsigned int>(n)));
}

void RetornoExtractTemplate::pushReceivedMessage(std::string& received) {
    parseReply(
        received, 4,
        [this](std::vector<std::string>& f) {
            quality = Utils::to_int(f[1]);
            templateText = f[3];
            // Moves the field, so templateText has to be taken first.
            checkPayload(std::move(f[3]), f[2]);
        },
        [this] { templateText.clear(); });
}

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
