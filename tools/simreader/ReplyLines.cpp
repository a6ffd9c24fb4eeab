/*
 * Builds reply lines from the inside out: raw bytes become base64, base64 becomes a checksum and
 * text pair, and that pair is set behind the code and any sizes or quality. The longer lines call
 * the shorter builders, so the checksum is computed in one place. No function adds a line end, so
 * whoever sends the line has to append it. Nothing here keeps state, and equal arguments give
 * equal lines.
 */
#include "ReplyLines.h"

#include <algorithm>
#include <cstdint>

#include "utils/Utils.h"

namespace simreader {

namespace Utils = NuboLib::Utils;

Bytes pattern(std::size_t count) {
    Bytes bytes(count);
    // The cast keeps the value modulo 256: byte 36 is 255, and byte 37 would be 262 and becomes 6.
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    return bytes;
}

Bytes ramp(std::size_t count) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(i);
    return bytes;
}

unsigned crcOf(const std::string& text) {
    return Utils::calculate_checksum(reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<unsigned>(text.size()));
}

std::string base64Of(const Bytes& bytes) {
    return Utils::base64_encode(bytes.data(), static_cast<unsigned>(bytes.size()));
}

std::string payloadFields(const std::string& base64, unsigned crcDelta) {
    // The checksum covers the base64 text, not the bytes it encodes. The unsigned sum wraps, so
    // any delta but 0 gives a wrong checksum.
    return Utils::to_pipe(crcOf(base64) + crcDelta, base64);
}

std::string imageReplyLine(int code, unsigned width, unsigned height, const Bytes& pixels, unsigned crcDelta) {
    return Utils::to_pipe(code, width, height, payloadFields(base64Of(pixels), crcDelta));
}

std::string fingerprintReplyLine(int code, unsigned width, unsigned height, const Bytes& pixels, int quality,
                                 const std::string& templateBase64) {
    return Utils::to_pipe(imageReplyLine(code, width, height, pixels), quality, payloadFields(templateBase64));
}

std::string extractReplyLine(int code, int quality, const std::string& templateBase64) {
    return Utils::to_pipe(code, quality, payloadFields(templateBase64));
}

std::string templateFor(const Bytes& pixels) {
    // 64 bytes of block averages.
    Bytes summary(64, 0);
    if (!pixels.empty()) {
        // Rounded up, so that 64 blocks reach the last pixel: 256 x 320 = 81920 pixels give blocks
        // of 1280, 100 pixels give blocks of 2.
        const std::size_t block = (pixels.size() + 63) / 64;
        for (std::size_t i = 0; i < 64; ++i) {
            std::uint64_t sum = 0;
            std::size_t n = 0;
            for (std::size_t j = i * block; j < std::min(pixels.size(), (i + 1) * block); ++j, ++n)
                sum += pixels[j];
            // With few pixels the later blocks are empty and stay 0: 100 pixels fill only blocks 0
            // to 49. The test on n avoids dividing by zero.
            summary[i] = static_cast<unsigned char>(n ? sum / n : 0);
        }
    }
    return base64Of(summary);
}

}  // namespace simreader

// ---------------------------------------------------------------- Matching
namespace simreader {

std::string mergeReplyLine(int code, const std::string& templateBase64, unsigned crcDelta) {
    return NuboLib::Utils::to_pipe(code, payloadFields(templateBase64, crcDelta));
}

}  // namespace simreader

// ---------------------------------------------------------------- Template store
namespace simreader {

std::string idListReplyLine(int code, const std::vector<long long>& ids) {
    std::string line = Utils::to_pipe(code, ids.size());
    // The empty first field yields the leading '|', so ids 1 and 2 under code 0 make "0|2|1|2".
    for (long long id : ids) line += Utils::to_pipe(std::string(), id);
    return line;
}

// The count precedes the code here, the reverse of idListReplyLine, and the templates carry no
// checksum.
std::string extractAllReplyLine(int code, const std::vector<std::pair<long long, std::string>>& templates) {
    std::string line = Utils::to_pipe(templates.size(), code);
    for (const auto& entry : templates) line += Utils::to_pipe(std::string(), entry.first, entry.second);
    return line;
}

}  // namespace simreader
