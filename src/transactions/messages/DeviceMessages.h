#pragma once
// The device commands: waiting for the finger to lift, the reader's identification,
// its serial-interface mode, and the two lines sent alone without a reply (cancel,
// baud rate).

#include <string>

#include "ReceiveMessageBase.h"
#include "SendMessageBase.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

class DACTA_API EnvioWaitNoFinger : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

class DACTA_API RetornoWaitNoFinger : public ReceiveMessageBase {
public:
    EnvioWaitNoFinger* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

class DACTA_API EnvioGetDeviceIdentification : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

// Code and three identification texts, passed on byte for byte. Fields after the
// fourth are ignored; fewer than four fail the whole reply (code -1, texts empty).
class DACTA_API RetornoGetDeviceIdentification : public ReceiveMessageBase {
public:
    std::string identity1;
    std::string identity2;
    std::string identity3;
    EnvioGetDeviceIdentification* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

// The mode number goes out unchanged; its meaning is the reader's.
class DACTA_API EnvioSetRsxxxMode : public SendMessageBase {
public:
    int mode = 0;
    void set_mode(int value);
    int get_mode() const;
    std::string pullMessageToSend() override;
};

class DACTA_API RetornoSetRsxxxMode : public ReceiveMessageBase {
public:
    EnvioSetRsxxxMode* request = nullptr;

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
