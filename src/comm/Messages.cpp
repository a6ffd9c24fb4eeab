#include "comm/ICommReceiveMessage.h"
#include "comm/ICommSendMessage.h"

namespace NuboLib {
namespace Comm {

ICommSendMessage::~ICommSendMessage() = default;
ICommReceiveMessage::~ICommReceiveMessage() = default;
std::string ICommReceiveMessage::expectedEcho() { return std::string(); }
void ICommReceiveMessage::takeReceivedMessage(std::string&& received) { pushReceivedMessage(received); }

}  // namespace Comm
}  // namespace NuboLib
