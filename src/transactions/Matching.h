#pragma once

#include "Transaction.h"
#include "messages/MatchingMessages.h"

namespace NuboLib {
namespace Transactions {

// Captures a finger and identifies it among the stored templates.
class DACTA_API IdentifyBio
    : public Transaction<Messages::EnvioIdentifyBio, Messages::RetornoIdentifyBio> {
public:
    explicit IdentifyBio(Comm::CommChannel* channel);
    // A result line naming an id of 0 or more; the code is not consulted.
    bool validateTransaction() override;
};

// Captures a finger and matches it against the template stored under one id.
class DACTA_API MatchFingerprint
    : public Transaction<Messages::EnvioMatchFingerprint, Messages::RetornoMatchFingerprint> {
public:
    explicit MatchFingerprint(Comm::CommChannel* channel);
    bool validateTransaction() override;
};

// Matches a host template against the one stored under an id.
class DACTA_API MatchTemplateByID
    : public Transaction<Messages::EnvioMatchTemplateByID, Messages::RetornoMatchTemplateByID> {
public:
    explicit MatchTemplateByID(Comm::CommChannel* channel);
    bool validateTransaction() override;
};

// Matches two host templates.
class DACTA_API MatchTemplates
    : public Transaction<Messages::EnvioMatchTemplates, Messages::RetornoMatchTemplates> {
public:
    explicit MatchTemplates(Comm::CommChannel* channel);
    bool validateTransaction() override;
};

// Merges three host templates into one.
class DACTA_API MergeTemplates
    : public Transaction<Messages::EnvioMergeTemplates, Messages::RetornoMergeTemplates> {
public:
    explicit MergeTemplates(Comm::CommChannel* channel);
    // A result line with a merged template; the code is not consulted, so a
    // template that failed its CRC-32 still reaches the caller, with -7.
    bool validateTransaction() override;
};

}  // namespace Transactions
}  // namespace NuboLib
