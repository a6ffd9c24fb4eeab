/*
 * Holds the size rules for images and the four commands that return one. Every reply goes through
 * the same parser; its flag is true for the two GetDedo variants and false for the raw and
 * adjusted images.
 */
#include "transactions/messages/ImageMessages.h"

#include <cstdint>
#include <exception>

namespace NuboLib {
namespace Transactions {
namespace Messages {

namespace detail {

bool imageComplete(unsigned int width, unsigned int height, std::size_t bytes) {
    // Widened before multiplying so that large sizes cannot wrap; surplus bytes are accepted.
    return static_cast<std::uint64_t>(bytes) >= static_cast<std::uint64_t>(width) * height;
}

void dropLastRows(unsigned int& height, unsigned int width, std::vector<unsigned char>& image,
                  unsigned int rows) {
    if (height <= 300) return;
    // Height is unsigned: without this, the subtraction could reach 0 or wrap to a huge value.
    if (rows >= height) throw std::exception();
    height -= rows;
    const std::uint64_t kept = static_cast<std::uint64_t>(width) * height;
    // For 320 x 400 and 20 rows, height becomes 380 and 128000 bytes shrink to 121600; a shorter
    // buffer stays as it is, because resize would otherwise grow it.
    if (image.size() > kept) image.resize(static_cast<std::size_t>(kept));
}

}  // namespace detail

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

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
