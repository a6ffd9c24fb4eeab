/*
 * Defines the destructors of both message interfaces in one source file.
 */
#include "comm/ICommReceiveMessage.h"
#include "comm/ICommSendMessage.h"

namespace NuboLib {
namespace Comm {

ICommSendMessage::~ICommSendMessage() = default;
ICommReceiveMessage::~ICommReceiveMessage() = default;

}  // namespace Comm
}  // namespace NuboLib
