#pragma once

#include "transactions/Transaction.h"
#include "transactions/messages/WaitNoFingerMessages.h"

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
