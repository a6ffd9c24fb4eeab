#pragma once
// The card commands that run as transactions.

#include "transactions/Transaction.h"
#include "transactions/messages/CardMessages.h"

namespace NuboLib {
namespace Transactions {

// Valid once a non-zero card number arrived, whatever the code: 0 means no card.
template <class EnvioX, class RetornoX>
class CardRead : public Transaction<EnvioX, RetornoX> {
public:
    using Transaction<EnvioX, RetornoX>::Transaction;
    bool validateTransaction() override {
        return this->response.cardNumber != 0 && !this->response.text.empty();
    }
};

// The number of the Mifare card held to the reader.
class DACTA_API GetMifare : public CardRead<Messages::EnvioGetMifare, Messages::RetornoGetMifare> {
public:
    explicit GetMifare(Comm::CommChannel* channel);
};

// The number of the RFID card held to the reader.
class DACTA_API GetRfid : public CardRead<Messages::EnvioGetRfid, Messages::RetornoGetRfid> {
public:
    explicit GetRfid(Comm::CommChannel* channel);
};

}  // namespace Transactions
}  // namespace NuboLib
