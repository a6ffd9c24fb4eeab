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

}  // namespace Comm
}  // namespace NuboLib
