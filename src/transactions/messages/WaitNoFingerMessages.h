/*
 * A request and its reply for one reader command: the request supplies the text to send, the reply
 * takes the received text, and neither declares data members.
 */
#pragma once

#include <string>

#include "transactions/messages/ReceiveMessageBase.h"
#include "transactions/messages/SendMessageBase.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

class DACTA_API EnvioWaitNoFinger : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

class DACTA_API RetornoWaitNoFinger : public ReplyTo<EnvioWaitNoFinger> {
public:
    void pushReceivedMessage(std::string& received) override;
};

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
