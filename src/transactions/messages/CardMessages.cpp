/*
 * Asks for the number of a Mifare or RFID card and stores it from the second reply field, or 0 on
 * failure.
 */
#include "transactions/messages/CardMessages.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

std::string EnvioGetMifare::pullMessageToSend() { return "GetMifare"; }
std::string EnvioGetRfid::pullMessageToSend() { return "GetRfid"; }

void RetornoGetMifare::pushReceivedMessage(std::string& received) {
    // f[1] is indexed unchecked and relies on the 2 fields demanded here.
    parseReply(
        received, request, 2, [this](std::vector<std::string>& f) { cardNumber = Utils::to_u64(f[1]); },
        [this] { cardNumber = 0; });
}

void RetornoGetRfid::pushReceivedMessage(std::string& received) {
    parseReply(
        received, request, 2, [this](std::vector<std::string>& f) { cardNumber = Utils::to_u64(f[1]); },
        [this] { cardNumber = 0; });
}

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
