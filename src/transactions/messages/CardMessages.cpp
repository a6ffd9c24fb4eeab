#include "transactions/messages/CardMessages.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

std::string EnvioGetMifare::pullMessageToSend() { return "GetMifare"; }
std::string EnvioGetRfid::pullMessageToSend() { return "GetRfid"; }

void RetornoGetMifare::pushReceivedMessage(std::string& received) { parseCardReply(received); }
void RetornoGetRfid::pushReceivedMessage(std::string& received) { parseCardReply(received); }

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
