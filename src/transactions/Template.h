#pragma once
// The template store commands that run as transactions.

#include <vector>

#include "Transaction.h"
#include "messages/TemplateMessages.h"

namespace NuboLib {
namespace Transactions {

// Enrols a finger under an id the reader chooses.
class DACTA_API EnrollBio : public Transaction<Messages::EnvioEnrollBio, Messages::RetornoEnrollBio> {
public:
    explicit EnrollBio(Comm::CommChannel* channel);
    // A result line with an id of 0 or more; the code is not consulted.
    bool validateTransaction() override;
};

// Enrols a finger under the host's id.
class DACTA_API EnrollBioWithId
    : public Transaction<Messages::EnvioEnrollBioWithId, Messages::RetornoEnrollBioWithId> {
public:
    explicit EnrollBioWithId(Comm::CommChannel* channel);
    bool validateTransaction() override;
};

class DACTA_API DeleteBio : public Transaction<Messages::EnvioDeleteBio, Messages::RetornoDeleteBio> {
public:
    explicit DeleteBio(Comm::CommChannel* channel);
    bool validateTransaction() override;
};

class DACTA_API DeleteAll : public Transaction<Messages::EnvioDeleteAll, Messages::RetornoDeleteAll> {
public:
    explicit DeleteAll(Comm::CommChannel* channel);
    bool validateTransaction() override;
};

// Lists the ids stored in the reader.
class DACTA_API ReadBio : public Transaction<Messages::EnvioReadBio, Messages::RetornoReadBio> {
public:
    explicit ReadBio(Comm::CommChannel* channel);
    // At least one id: an empty database does not validate.
    bool validateTransaction() override;
};

// Stores the host's template under an id.
class DACTA_API SaveTemplate : public Transaction<Messages::EnvioSaveTemplate, Messages::RetornoSaveTemplate> {
public:
    explicit SaveTemplate(Comm::CommChannel* channel);
    bool validateTransaction() override;
};

// Fetches the template stored under an id.
class DACTA_API GetTemplate : public Transaction<Messages::EnvioGetTemplate, Messages::RetornoGetTemplate> {
public:
    explicit GetTemplate(Comm::CommChannel* channel);
    // A result line and a template; the code is not consulted.
    bool validateTransaction() override;
};

// Fetches every stored template with its id into the caller's list, which it empties
// first and which stays the caller's.
class DACTA_API ExtractAll : public Transaction<Messages::EnvioExtractAll, Messages::RetornoExtractAll> {
public:
    std::vector<nubo_template>& templates;

    ExtractAll(Comm::CommChannel* channel, std::vector<nubo_template>& list);
    // Any result line: the list holds what was parsed either way.
    bool validateTransaction() override;
};

}  // namespace Transactions
}  // namespace NuboLib
