#pragma once
// The device commands that run as transactions.

#include "transactions/Transaction.h"
#include "transactions/messages/DeviceMessages.h"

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

}  // namespace Transactions
}  // namespace NuboLib
