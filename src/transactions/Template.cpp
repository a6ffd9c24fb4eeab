/*
 * Decides when replies of the template store commands count as usable, and ties the bulk fetch to
 * the caller's list. Commands that only report a status use the usual check, while those that
 * return data ask for that data beside the result text. The bulk fetch differs: its templates go
 * straight into the list, so its validation has nothing to hold back.
 */
#include "transactions/Template.h"

namespace NuboLib {
namespace Transactions {

EnrollBio::EnrollBio(Comm::CommChannel* channel) : Transaction(channel) {}
bool EnrollBio::validateTransaction() { return !response.text.empty() && response.id >= 0; }

EnrollBioWithId::EnrollBioWithId(Comm::CommChannel* channel) : Transaction(channel) {}
bool EnrollBioWithId::validateTransaction() { return usualValidation(); }

DeleteBio::DeleteBio(Comm::CommChannel* channel) : Transaction(channel) {}
bool DeleteBio::validateTransaction() { return usualValidation(); }

DeleteAll::DeleteAll(Comm::CommChannel* channel) : Transaction(channel) {}
bool DeleteAll::validateTransaction() { return usualValidation(); }

ReadBio::ReadBio(Comm::CommChannel* channel) : Transaction(channel) {}
bool ReadBio::validateTransaction() {
    // A negative count refuses the reply even when ids were parsed.
    return !response.ids.empty() && !response.text.empty() && response.count >= 0;
}

SaveTemplate::SaveTemplate(Comm::CommChannel* channel) : Transaction(channel) {}
bool SaveTemplate::validateTransaction() { return usualValidation(); }

GetTemplate::GetTemplate(Comm::CommChannel* channel) : Transaction(channel) {}
bool GetTemplate::validateTransaction() {
    return !response.text.empty() && !response.templateText.empty();
}

ExtractAll::ExtractAll(Comm::CommChannel* channel, std::vector<nubo_template>& list)
    : Transaction(channel), templates(list) {
    // Has to be set before the reply is parsed, since the response fills the list through this
    // pointer. The list must outlive the transaction.
    response.templates = &templates;
    templates.clear();  // keeps the capacity
}
bool ExtractAll::validateTransaction() { return !response.text.empty(); }

}  // namespace Transactions
}  // namespace NuboLib
