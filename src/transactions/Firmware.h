#pragma once
// The firmware update as a transaction.

#include "Transaction.h"
#include "messages/FirmwareMessages.h"

namespace NuboLib {
namespace Transactions {

class DACTA_API UpdateFirmware
    : public Transaction<Messages::EnvioUpdateFirmware, Messages::RetornoUpdateFirmware> {
public:
    explicit UpdateFirmware(Comm::CommChannel* channel);
    // Only a code of 0 validates: a notice does not.
    bool validateTransaction() override;
};

}  // namespace Transactions
}  // namespace NuboLib
