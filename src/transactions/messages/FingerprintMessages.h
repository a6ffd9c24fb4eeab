#pragma once
// The capture of an image with its template, and the extraction of a template from
// an image the host supplies. Templates stay base64 text: their CRC-32 is checked,
// they are never decoded.

#include <string>

#include "transactions/messages/ImageMessages.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

class DACTA_API EnvioGetFingerprint : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

// Fields 1 to 5 are the image reply, then quality, the template's CRC-32 and the template.
class DACTA_API RetornoGetFingerprint : public ImageReply<EnvioGetFingerprint> {
public:
    int quality = 0;
    std::string templateText;

    using ImageReply::cropImage;
    // A failure after the image resets the image fields only: quality and the
    // template keep what was stored.
    void pushReceivedMessage(std::string& received) override;
};

// Borrows the host's pixels without copying them: they must stay valid and unchanged
// until the transaction is deleted, since the echo check encodes them once more.
class DACTA_API EnvioExtractTemplate : public SendMessageBase {
public:
    unsigned int width = 0;
    unsigned int height = 0;
    const unsigned char* image = nullptr;

    void setWidth(unsigned int value);
    void setHeight(unsigned int value);
    void setImage(const unsigned char* value);
    // "ExtractTemplate|width|height|base64 of width x height bytes"; the empty text,
    // which is never sent, when there are pixels to read but no buffer, or more than
    // one request can carry (width x height above 4294967295).
    std::string pullMessageToSend() override;
};

// Code, quality, the template's CRC-32 and the template.
class DACTA_API RetornoExtractTemplate : public ReplyTo<EnvioExtractTemplate> {
public:
    int quality = 0;
    std::string templateText;

    void pushReceivedMessage(std::string& received) override;
};

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
