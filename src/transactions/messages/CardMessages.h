#pragma once
// The card commands: the number of the Mifare or RFID card held to the reader.

#include <string>

#include "ReceiveMessageBase.h"
#include "SendMessageBase.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

class DACTA_API EnvioGetMifare : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

class DACTA_API EnvioGetRfid : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

// Code and card number, the number as the reader writes it: unsigned decimal over
// the whole 64-bit range, no checksum. A failed conversion leaves the number 0.
class DACTA_API RetornoGetMifare : public ReceiveMessageBase {
public:
    unsigned long long cardNumber = 0;
    EnvioGetMifare* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

class DACTA_API RetornoGetRfid : public ReceiveMessageBase {
public:
    unsigned long long cardNumber = 0;
    EnvioGetRfid* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
