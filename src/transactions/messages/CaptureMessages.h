#pragma once
// The capture commands: the four that return one fingerprint image, the capture of
// an image with its template and the extraction of a template from a host image.
// Templates stay base64 text: their CRC-32 is checked, they are never decoded.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../ResultCodes.h"
#include "ReceiveMessageBase.h"
#include "SendMessageBase.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

namespace detail {
// Image rules shared by the replies and the C hand-out; inline, so nothing of them
// is exported.

// Whether `bytes` pixels fill a width x height image; the product is taken in 64 bits.
inline bool imageComplete(unsigned int width, unsigned int height, std::size_t bytes) {
    return static_cast<std::uint64_t>(bytes) >= static_cast<std::uint64_t>(width) * height;
}

// Whether width x height pixels fit one request: their count travels as 32 bits.
inline bool pixelCountFits(unsigned int width, unsigned int height) {
    return static_cast<std::uint64_t>(width) * height <= 0xFFFFFFFFull;
}

// Drops the last `rows` rows of an image taller than 300 rows. It only ever shrinks
// `image`, to at most width x the new height bytes, and so never allocates from the
// reply's numbers. Throws a plain std::exception when `rows` >= `height`.
inline void dropLastRows(unsigned int& height, unsigned int width, std::vector<unsigned char>& image,
                         unsigned int rows) {
    if (height <= 300) return;
    if (rows >= height) throw std::exception();
    height -= rows;
    const std::uint64_t kept = static_cast<std::uint64_t>(width) * height;
    if (image.size() > kept) image.resize(static_cast<std::size_t>(kept));
}

// An image a host may read width x height bytes from.
inline bool holdsImage(unsigned int width, unsigned int height, const std::vector<unsigned char>& image) {
    return !image.empty() && width != 0 && height != 0 && imageComplete(width, height, image.size());
}
}  // namespace detail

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

// The image reply: code, width, height, the CRC-32 of the pixels' base64 text and
// that text. GetDedo and GetDedoImmediate crop by 20 rows.
class DACTA_API RetornoGetDedo : public ReceiveMessageBase {
public:
    unsigned int width = 0;
    unsigned int height = 0;
    std::vector<unsigned char> image;
    EnvioGetDedo* request = nullptr;

    // Drops the last `rows` rows of an image taller than 300 rows.
    void cropImage(unsigned int rows);
    void pushReceivedMessage(std::string& received) override;
};

class DACTA_API RetornoGetDedoImmediate : public ReceiveMessageBase {
public:
    unsigned int width = 0;
    unsigned int height = 0;
    std::vector<unsigned char> image;
    EnvioGetDedoImmediate* request = nullptr;

    // Drops the last `rows` rows of an image taller than 300 rows.
    void cropImage(unsigned int rows);
    void pushReceivedMessage(std::string& received) override;
};

// The raw and the adjusted image are handed on whole: no crop.
class DACTA_API RetornoGetRawImage : public ReceiveMessageBase {
public:
    unsigned int width = 0;
    unsigned int height = 0;
    std::vector<unsigned char> image;
    EnvioGetRawImage* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

class DACTA_API RetornoGetAdjustedImage : public ReceiveMessageBase {
public:
    unsigned int width = 0;
    unsigned int height = 0;
    std::vector<unsigned char> image;
    EnvioGetAdjustedImage* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

class DACTA_API EnvioGetFingerprint : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

// Fields 1 to 5 are the image reply, then quality, the template's CRC-32 and the template.
class DACTA_API RetornoGetFingerprint : public ReceiveMessageBase {
public:
    int quality = 0;
    std::string templateText;
    unsigned int width = 0;
    unsigned int height = 0;
    std::vector<unsigned char> image;
    EnvioGetFingerprint* request = nullptr;

    void cropImage(unsigned int rows);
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
class DACTA_API RetornoExtractTemplate : public ReceiveMessageBase {
public:
    int quality = 0;
    std::string templateText;
    EnvioExtractTemplate* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
