// The base64 codec and the CRC-32 on arbitrary bytes, and the ExtractTemplate request
// built from them: decoding never reads past its text, encoding round-trips.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "transactions/Capture.h"
#include "utils/Utils.h"

namespace Utils = NuboLib::Utils;

namespace {
void require(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const unsigned length = static_cast<unsigned>(size);

    const std::vector<unsigned char> decoded = Utils::base64_decode(text);
    require(decoded.size() <= size / 4 * 3 + 2);
    // decoded bytes survive a round trip
    const std::string again = Utils::base64_encode(decoded.data(), static_cast<unsigned>(decoded.size()));
    require(Utils::base64_decode(again) == decoded);

    const std::string encoded = Utils::base64_encode(data, length);
    require(encoded.size() == (static_cast<std::size_t>(length) + 2) / 3 * 4);
    require(Utils::base64_decode(encoded) == std::vector<unsigned char>(data, data + size));

    require(Utils::validate_checksum(text, Utils::calculate_checksum(data, length)));

    // An image from the rest of the input, its width from the first byte.
    if (size >= 1) {
        const unsigned width = data[0] % 17;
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
        require(t.request.pullMessageToSend() == line);
    }
    return 0;
}
