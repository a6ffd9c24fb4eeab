// The base64 codec and the CRC-32 on arbitrary bytes, and the ExtractTemplate request
// built from them: decoding never reads past its text, encoding round-trips, and the
// block-wise codec and the table-driven CRC give what the plain one-at-a-time forms
// below give.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "transactions/Capture.h"
#include "utils/Utils.h"

namespace Utils = NuboLib::Utils;

namespace {
// Aborts, so the fuzzer records the failing input as a crash; unlike assert, the check stays
// active when NDEBUG is defined.
void require(bool condition) {
    if (!condition) std::abort();
}

// A character's position is its six-bit value, so encoding indexes this string and decoding
// searches it.
const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Reference encoder: three bytes become four characters, and a shorter tail is padded with '='.
std::string plainEncode(const unsigned char* bytes, std::size_t length) {
    std::string out;
    std::size_t i = 0;
    // i never passes length, so the unsigned difference cannot wrap.
    for (; length - i >= 3; i += 3) {
        const unsigned b0 = bytes[i], b1 = bytes[i + 1], b2 = bytes[i + 2];
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
        out += kAlphabet[((b1 & 0x0F) << 2) | (b2 >> 6)];
        out += kAlphabet[b2 & 0x3F];
    }
    if (length - i > 0) {
        const unsigned b0 = bytes[i];
        // A missing second byte counts as 0, so the unused low bits are zero: the single byte 0x41
        // gives "QQ==", while 0x41 0x42 gives "QUI=".
        const unsigned b1 = length - i > 1 ? bytes[i + 1] : 0;
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
        out += length - i > 1 ? kAlphabet[(b1 & 0x0F) << 2] : '=';
        out += '=';
    }
    return out;
}

// Stops at the end, at '=' or at any character outside the alphabet.
std::vector<unsigned char> plainDecode(const char* text, std::size_t length) {
    std::vector<unsigned char> out;
    unsigned v[4];
    int k = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const std::size_t at = text[i] == '\0' ? std::string::npos : kAlphabet.find(text[i]);
        if (at == std::string::npos) break;
        v[k++] = static_cast<unsigned>(at);
        if (k == 4) {
            // "QUJD" has the values 16, 20, 9, 3, which these three lines turn into 65, 66, 67.
            out.push_back(static_cast<unsigned char>((v[0] << 2) | ((v[1] & 0x30) >> 4)));
            out.push_back(static_cast<unsigned char>(((v[1] & 0x0F) << 4) | ((v[2] & 0x3C) >> 2)));
            out.push_back(static_cast<unsigned char>(((v[2] & 0x03) << 6) | v[3]));
            k = 0;
        }
    }
    // Two leftover characters carry one byte and three carry two; a single one holds only six bits
    // and yields nothing. Spare low bits are dropped, so "QR==" decodes like "QQ==".
    if (k >= 2) out.push_back(static_cast<unsigned char>((v[0] << 2) | ((v[1] & 0x30) >> 4)));
    if (k == 3) out.push_back(static_cast<unsigned char>(((v[1] & 0x0F) << 4) | ((v[2] & 0x3C) >> 2)));
    return out;
}

// CRC taken from the highest bit down, starting at 0 with no final inversion: empty input gives 0,
// and the single byte 0x01 gives 0x04C11DB7.
std::uint32_t bitwiseCrc(const unsigned char* bytes, std::size_t length) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= static_cast<std::uint32_t>(bytes[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const unsigned length = static_cast<unsigned>(size);

    const std::vector<unsigned char> decoded = Utils::base64_decode(text);
    require(decoded == plainDecode(text.data(), size));
    // Each whole group of four gives three bytes and a remainder at most two: 7 characters allow
    // 5.
    require(decoded.size() <= size / 4 * 3 + 2);
    // A view that ends inside the text: decoding stops at its end.
    const std::size_t part = size == 0 ? 0 : data[0] % (size + 1);
    require(Utils::base64_decode(text.data() + (size - part), part) == plainDecode(text.data() + (size - part), part));
    // decoded bytes survive a round trip
    const std::string again = Utils::base64_encode(decoded.data(), static_cast<unsigned>(decoded.size()));
    // Compares bytes, not text, because different texts can decode to the same bytes.
    require(Utils::base64_decode(again) == decoded);

    const std::string encoded = Utils::base64_encode(data, length);
    require(encoded == plainEncode(data, size));
    // Widening before adding 2 keeps the sum from wrapping at 32 bits; 4 bytes give 8 characters.
    require(encoded.size() == (static_cast<std::size_t>(length) + 2) / 3 * 4);
    require(Utils::base64_decode(encoded) == std::vector<unsigned char>(data, data + size));

    require(Utils::calculate_checksum(data, length) == bitwiseCrc(data, size));
    require(Utils::validate_checksum(text, Utils::calculate_checksum(data, length)));

    // An image from the rest of the input, its width from the first byte.
    if (size >= 1) {
        const unsigned width = data[0] % 17;
        // Counts only whole rows after the first byte, so width * height stays within the input:
        // size 12 and width 5 give 2 rows, leaving one byte unused. With width 0 any height means
        // no pixels, which lets the image be null.
        const unsigned height = width == 0 ? data[0] : static_cast<unsigned>((size - 1) / width);
        NuboLib::Transactions::ExtractTemplate t(nullptr);
        t.request.setWidth(width);
        t.request.setHeight(height);
        t.request.setImage(width == 0 ? nullptr : data + 1);
        const std::string line = t.request.pullMessageToSend();
        const std::string head = Utils::to_pipe(std::string("ExtractTemplate"), width, height, "");
        require(line.compare(0, head.size(), head) == 0);
        const std::vector<unsigned char> pixels = Utils::base64_decode(line.substr(head.size()));
        require(pixels == std::vector<unsigned char>(data + 1, data + 1 + width * height));
        // Building the line must not use up the request, so a second pull gives the same text.
        require(t.request.pullMessageToSend() == line);
    }
    return 0;
}
