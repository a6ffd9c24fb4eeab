#pragma once
// The device commands that run as transactions.

#include "Transaction.h"
#include "messages/DeviceMessages.h"

namespace NuboLib {
namespace Transactions {

// Waits until no finger lies on the sensor.
class DACTA_API WaitNoFinger
    : public Transaction<Messages::EnvioWaitNoFinger, Messages::RetornoWaitNoFinger> {
public:
    explicit WaitNoFinger(Comm::CommChannel* channel);
    // Only asks for a result line: the code is not consulted.
    bool validateTransaction() override;
};

// The reader's three identification texts.
class DACTA_API GetDeviceIdentification
    : public Transaction<Messages::EnvioGetDeviceIdentification, Messages::RetornoGetDeviceIdentification> {
public:
    explicit GetDeviceIdentification(Comm::CommChannel* channel);
    // A result line with the first two texts; the third and the code are not looked at.
    bool validateTransaction() override;
};

// Sets the reader's serial-interface mode.
class DACTA_API SetRsxxxMode
    : public Transaction<Messages::EnvioSetRsxxxMode, Messages::RetornoSetRsxxxMode> {
public:
    explicit SetRsxxxMode(Comm::CommChannel* channel);
    // Always false: the command has no outputs, its result is the reader's code.
    bool validateTransaction() override;
};

}  // namespace Transactions
}  // namespace NuboLib
