#pragma once
// The device commands: waiting for the finger to lift, and the two lines sent alone
// without a reply (cancel, baud rate).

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

// Asks the reader to abandon the capture it performs; sent alone, no reply read.
class DACTA_API EnvioCancel : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

// Tells the reader a baud rate; the host side of the port keeps its own rate.
class DACTA_API EnvioSetBaudrate : public SendMessageBase {
public:
    int baudrate = 0;
    void set_baudrate(int value);
    int get_baudrate() const;
    std::string pullMessageToSend() override;
};

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
