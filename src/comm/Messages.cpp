#include "comm/ICommReceiveMessage.h"
#include "comm/ICommSendMessage.h"

namespace NuboLib {
namespace Comm {

ICommSendMessage::~ICommSendMessage() = default;
ICommReceiveMessage::~ICommReceiveMessage() = default;
const std::string& ICommReceiveMessage::expectedEcho() {
    static const std::string none;
    return none;
}
void ICommReceiveMessage::takeReceivedMessage(std::string&& received) { pushReceivedMessage(received); }

}  // namespace Comm
}  // namespace NuboLib
