/*
 * Decides when a matching or merging reply counts as usable. Three commands take the usual check,
 * under which a code such as -11 still validates, so the verdict lies in the code. The other two
 * ask for the output they exist to deliver.
 */
#include "transactions/Matching.h"

namespace NuboLib {
namespace Transactions {

IdentifyBio::IdentifyBio(Comm::CommChannel* channel) : Transaction(channel) {}
// 0 is a legitimate id; only negative ones are refused.
bool IdentifyBio::validateTransaction() { return !response.text.empty() && response.id >= 0; }

MatchFingerprint::MatchFingerprint(Comm::CommChannel* channel) : Transaction(channel) {}
bool MatchFingerprint::validateTransaction() { return usualValidation(); }

MatchTemplateByID::MatchTemplateByID(Comm::CommChannel* channel) : Transaction(channel) {}
bool MatchTemplateByID::validateTransaction() { return usualValidation(); }

MatchTemplates::MatchTemplates(Comm::CommChannel* channel) : Transaction(channel) {}
bool MatchTemplates::validateTransaction() { return usualValidation(); }

MergeTemplates::MergeTemplates(Comm::CommChannel* channel) : Transaction(channel) {}
bool MergeTemplates::validateTransaction() {
    return !response.text.empty() && !response.templateText.empty();
}

}  // namespace Transactions
}  // namespace NuboLib
