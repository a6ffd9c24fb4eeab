#pragma once

#include <string>

#include "transactions/messages/SendMessageBase.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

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
