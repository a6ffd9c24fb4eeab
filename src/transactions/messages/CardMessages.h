#pragma once
// The card commands: the number of the Mifare or RFID card held to the reader.

#include <string>

#include "transactions/messages/ReceiveMessageBase.h"
#include "transactions/messages/SendMessageBase.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

// Code and card number, the number as the reader writes it: unsigned decimal over
// the whole 64-bit range, no checksum. A failed conversion leaves the number 0.
template <class EnvioX>
class CardReply : public ReplyTo<EnvioX> {
public:
    unsigned long long cardNumber = 0;

protected:
    void parseCardReply(const std::string& received) {
        this->parseReply(
            received, 2, [this](std::vector<std::string>& f) { cardNumber = Utils::to_u64(f[1]); },
            [this] { cardNumber = 0; });
    }
};

class DACTA_API EnvioGetMifare : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

class DACTA_API EnvioGetRfid : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

class DACTA_API RetornoGetMifare : public CardReply<EnvioGetMifare> {
public:
    void pushReceivedMessage(std::string& received) override;
};

class DACTA_API RetornoGetRfid : public CardReply<EnvioGetRfid> {
public:
    void pushReceivedMessage(std::string& received) override;
};

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
