#pragma once
// The four commands that return one fingerprint image, and the image reply they
// share with the fingerprint-and-template capture.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "transactions/messages/ReceiveMessageBase.h"
#include "transactions/messages/SendMessageBase.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

namespace detail {
// Whether `bytes` pixels fill a width x height image; the product is taken in 64 bits.
DACTA_API bool imageComplete(unsigned int width, unsigned int height, std::size_t bytes);
// Drops the last `rows` rows of an image taller than 300 rows. It only ever shrinks
// `image`, to at most width x the new height bytes, and so never allocates from the
// reply's numbers. Throws a plain std::exception when `rows` >= `height`.
DACTA_API void dropLastRows(unsigned int& height, unsigned int width,
                            std::vector<unsigned char>& image, unsigned int rows);
}  // namespace detail

// A reply whose fields 1 to 5 are the image reply: code, width, height, the CRC-32 of
// the pixels' base64 text and that text. The replies add only their keyword's request,
// whether they crop, and any fields after the fifth.
template <class EnvioX>
class ImageReply : public ReplyTo<EnvioX> {
public:
    unsigned int width = 0;
    unsigned int height = 0;
    std::vector<unsigned char> image;

    // An image a host may read width x height bytes from.
    bool holdsImage() const {
        return !image.empty() && width != 0 && height != 0 &&
               detail::imageComplete(width, height, image.size());
    }

protected:
    // Made public by the replies that crop.
    void cropImage(unsigned int rows) { detail::dropLastRows(height, width, image, rows); }

    // Converts fields 1 to 5 (`code` is already converted) and checks the pixels. An
    // image shorter than width x height is a payload error like a CRC-32 mismatch, so
    // no short buffer is ever handed on; only a sound image with a code of 0 or more
    // is cropped, by 20 rows.
    void convertImage(std::vector<std::string>& fields, bool crops) {
        width = Utils::to_u32(fields[1]);
        height = Utils::to_u32(fields[2]);
        image = Utils::base64_decode(fields[4]);
        this->checkPayload(std::move(fields[4]), fields[3]);
        if (this->code < 0) return;  // the reader's error, or the CRC-32 failed
        if (!detail::imageComplete(width, height, image.size())) {
            this->code = -7;
        } else if (crops) {
            cropImage(20);
        }
    }

    void clearImage() {
        width = 0;
        height = 0;
        std::vector<unsigned char>().swap(image);  // releases the pixels' storage too
    }

    // The whole image reply: exactly five fields.
    void parseImageReply(const std::string& received, bool crops) {
        this->parseReply(
            received, 5, [this, crops](std::vector<std::string>& f) { convertImage(f, crops); },
            [this] { clearImage(); });
    }
};

class DACTA_API EnvioGetDedo : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

class DACTA_API EnvioGetDedoImmediate : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

class DACTA_API EnvioGetRawImage : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

class DACTA_API EnvioGetAdjustedImage : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

class DACTA_API RetornoGetDedo : public ImageReply<EnvioGetDedo> {
public:
    using ImageReply::cropImage;
    void pushReceivedMessage(std::string& received) override;
};

class DACTA_API RetornoGetDedoImmediate : public ImageReply<EnvioGetDedoImmediate> {
public:
    using ImageReply::cropImage;
    void pushReceivedMessage(std::string& received) override;
};

// The raw and the adjusted image are handed on whole: no crop.
class DACTA_API RetornoGetRawImage : public ImageReply<EnvioGetRawImage> {
public:
    void pushReceivedMessage(std::string& received) override;
};

class DACTA_API RetornoGetAdjustedImage : public ImageReply<EnvioGetAdjustedImage> {
public:
    void pushReceivedMessage(std::string& received) override;
};

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
