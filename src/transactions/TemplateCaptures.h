#pragma once

#include "transactions/Transaction.h"
#include "transactions/messages/FingerprintMessages.h"

namespace NuboLib {
namespace Transactions {

// Captures an image together with the template the reader computes from it.
class DACTA_API GetFingerprint
    : public Transaction<Messages::EnvioGetFingerprint, Messages::RetornoGetFingerprint> {
public:
    explicit GetFingerprint(Comm::CommChannel* channel);
    // A whole image and a template; neither the code nor the quality is consulted.
    bool validateTransaction() override;
};

// Sends the host's image and receives the template the reader extracts from it.
class DACTA_API ExtractTemplate
    : public Transaction<Messages::EnvioExtractTemplate, Messages::RetornoExtractTemplate> {
public:
    explicit ExtractTemplate(Comm::CommChannel* channel);
    // A template of non-zero quality; the code is not consulted.
    bool validateTransaction() override;
};

}  // namespace Transactions
}  // namespace NuboLib
