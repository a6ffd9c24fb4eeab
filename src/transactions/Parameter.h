#pragma once
// The parameter commands that run as transactions.

#include "Transaction.h"
#include "messages/ParameterMessages.h"

namespace NuboLib {
namespace Transactions {

// Writes one setting of the reader.
class DACTA_API SetConfig : public Transaction<Messages::EnvioSetConfig, Messages::RetornoSetConfig> {
public:
    explicit SetConfig(Comm::CommChannel* channel);
    bool validateTransaction() override;
};

// Reads one setting of the reader.
class DACTA_API GetConfig : public Transaction<Messages::EnvioGetConfig, Messages::RetornoGetConfig> {
public:
    explicit GetConfig(Comm::CommChannel* channel);
    // A result line and a value; the code is not consulted.
    bool validateTransaction() override;
};

}  // namespace Transactions
}  // namespace NuboLib
