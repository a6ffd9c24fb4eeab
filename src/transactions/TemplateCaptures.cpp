/*
 * Validates the two commands that bring back a template: one also needs the complete image, which
 * the response checks itself, the other a quality other than 0.
 */
#include "transactions/TemplateCaptures.h"

namespace NuboLib {
namespace Transactions {

GetFingerprint::GetFingerprint(Comm::CommChannel* channel) : Transaction(channel) {}

bool GetFingerprint::validateTransaction() {
    return !response.text.empty() && !response.templateText.empty() && response.holdsImage();
}

ExtractTemplate::ExtractTemplate(Comm::CommChannel* channel) : Transaction(channel) {}

bool ExtractTemplate::validateTransaction() {
    return response.quality != 0 && !response.text.empty() && !response.templateText.empty();
}

}  // namespace Transactions
}  // namespace NuboLib
