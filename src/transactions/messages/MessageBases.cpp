#include "transactions/messages/ReceiveMessageBase.h"
#include "transactions/messages/SendMessageBase.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

SendMessageBase::~SendMessageBase() = default;
ReceiveMessageBase::~ReceiveMessageBase() = default;

bool ReceiveMessageBase::selectResultLine(const std::string& received, std::string& line) {
    std::vector<std::string> lines = Utils::split_lines(received);
    if (lines.size() == 1) {
        if (lines[0] == expectedEcho()) return false;
        line = std::move(lines[0]);
    } else if (lines.size() == 2) {
        if (lines[0] != expectedEcho()) return false;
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
    if (!Utils::validate_checksum(std::move(payload), expected) && code >= 0) code = -7;
}

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
