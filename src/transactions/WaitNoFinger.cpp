/*
 * Sends the bare command and takes a status-only reply, so the result code is the whole outcome
 * and any result text validates.
 */
#include "transactions/WaitNoFinger.h"

namespace NuboLib {
namespace Transactions {

namespace Messages {
std::string EnvioWaitNoFinger::pullMessageToSend() { return "WaitNoFinger"; }
void RetornoWaitNoFinger::pushReceivedMessage(std::string& received) { parseStatusOnly(received); }
}  // namespace Messages

WaitNoFinger::WaitNoFinger(Comm::CommChannel* channel) : Transaction(channel) {}
bool WaitNoFinger::validateTransaction() { return !response.text.empty(); }

}  // namespace Transactions
}  // namespace NuboLib
