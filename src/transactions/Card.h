#pragma once
// The card commands that run as transactions.

#include "Transaction.h"
#include "messages/CardMessages.h"

namespace NuboLib {
namespace Transactions {

// The number of the Mifare card held to the reader.
// Valid once a non-zero card number arrived, whatever the code: 0 means no card.
class DACTA_API GetMifare : public Transaction<Messages::EnvioGetMifare, Messages::RetornoGetMifare> {
public:
    explicit GetMifare(Comm::CommChannel* channel);
    bool validateTransaction() override;
};

// The number of the RFID card held to the reader.
class DACTA_API GetRfid : public Transaction<Messages::EnvioGetRfid, Messages::RetornoGetRfid> {
public:
    explicit GetRfid(Comm::CommChannel* channel);
    bool validateTransaction() override;
};

}  // namespace Transactions
}  // namespace NuboLib
