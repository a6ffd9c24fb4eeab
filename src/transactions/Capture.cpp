#include "transactions/Capture.h"

namespace NuboLib {
namespace Transactions {

GetDedo::GetDedo(Comm::CommChannel* channel) : ImageCapture(channel) {}
GetDedoImmediate::GetDedoImmediate(Comm::CommChannel* channel) : ImageCapture(channel) {}
GetRawImage::GetRawImage(Comm::CommChannel* channel) : ImageCapture(channel) {}
GetAdjustedImage::GetAdjustedImage(Comm::CommChannel* channel) : ImageCapture(channel) {}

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
