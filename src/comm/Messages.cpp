#include "comm/ICommReceiveMessage.h"
#include "comm/ICommSendMessage.h"

namespace NuboLib {
namespace Comm {

ICommSendMessage::~ICommSendMessage() = default;
ICommReceiveMessage::~ICommReceiveMessage() = default;
std::string ICommReceiveMessage::expectedEcho() { return std::string(); }

}  // namespace Comm
}  // namespace NuboLib
