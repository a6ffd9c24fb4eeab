/*
 * Decides, for the image and template captures, whether a parsed reply is complete enough to hand
 * to the caller. Nubo::run asks once the reply has been received, and the answer only governs the
 * copying of outputs: the result code is returned regardless. The constructors just pass the
 * channel to the base, which links response to request.
 */
#include "transactions/Capture.h"

namespace NuboLib {
namespace Transactions {

namespace {
// Pixels alone are not enough: without result text the reply is refused before the image is looked
// at.
template <class Reply>
bool holdsImage(const Reply& response) {
    return !response.text.empty() &&
           Messages::detail::holdsImage(response.width, response.height, response.image);
}
}  // namespace

GetDedo::GetDedo(Comm::CommChannel* channel) : Transaction(channel) {}
bool GetDedo::validateTransaction() { return holdsImage(response); }

GetDedoImmediate::GetDedoImmediate(Comm::CommChannel* channel) : Transaction(channel) {}
bool GetDedoImmediate::validateTransaction() { return holdsImage(response); }

GetRawImage::GetRawImage(Comm::CommChannel* channel) : Transaction(channel) {}
bool GetRawImage::validateTransaction() { return holdsImage(response); }

GetAdjustedImage::GetAdjustedImage(Comm::CommChannel* channel) : Transaction(channel) {}
bool GetAdjustedImage::validateTransaction() { return holdsImage(response); }

GetFingerprint::GetFingerprint(Comm::CommChannel* channel) : Transaction(channel) {}

bool GetFingerprint::validateTransaction() {
    return holdsImage(response) && !response.templateText.empty();
}

ExtractTemplate::ExtractTemplate(Comm::CommChannel* channel) : Transaction(channel) {}

// Quality 0 refuses the reply even when a template came with it.
bool ExtractTemplate::validateTransaction() {
    return response.quality != 0 && !response.text.empty() && !response.templateText.empty();
}

}  // namespace Transactions
}  // namespace NuboLib
