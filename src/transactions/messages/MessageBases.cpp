#include <algorithm>

#include "transactions/ResultCodes.h"
#include "transactions/messages/ReceiveMessageBase.h"
#include "transactions/messages/SendMessageBase.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

SendMessageBase::~SendMessageBase() = default;
ReceiveMessageBase::~ReceiveMessageBase() = default;

void ReceiveMessageBase::setSentLine(std::string line) {
    // The reply drops '\r' and the channel '\n': neither can be in an echo.
    line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }),
               line.end());
    sentLine = std::move(line);
    sentLineKnown = true;
}

bool ReceiveMessageBase::isEcho(const std::string& line) {
    return sentLineKnown ? line == sentLine : line == expectedEcho();
}

bool ReceiveMessageBase::selectResultLine(const std::string& received, std::string& line) {
    std::vector<std::string> lines = Utils::split_lines(received);
    if (lines.size() == 1) {
        if (isEcho(lines[0])) return false;
        line = std::move(lines[0]);
    } else if (lines.size() == 2) {
        if (!isEcho(lines[0])) return false;
        line = std::move(lines[1]);
    } else {
        return false;
    }
    return !line.empty();
}

void ReceiveMessageBase::parseStatusOnly(const std::string& received) {
    parseReply(received, 1, [](std::vector<std::string>&) {}, [] {});
}

void ReceiveMessageBase::checkPayload(std::string payload, const std::string& checksumField) {
    const unsigned int expected = Utils::to_u32(checksumField);
    if (!Utils::validate_checksum(std::move(payload), expected) && code >= 0) code = Result::UsbCommunication;
}

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
