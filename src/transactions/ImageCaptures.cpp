/*
 * Passes the channel of the four image commands to their shared ImageCapture base; the commands
 * define no validation of their own here.
 */
#include "transactions/ImageCaptures.h"

namespace NuboLib {
namespace Transactions {

GetDedo::GetDedo(Comm::CommChannel* channel) : ImageCapture(channel) {}
GetDedoImmediate::GetDedoImmediate(Comm::CommChannel* channel) : ImageCapture(channel) {}
GetRawImage::GetRawImage(Comm::CommChannel* channel) : ImageCapture(channel) {}
GetAdjustedImage::GetAdjustedImage(Comm::CommChannel* channel) : ImageCapture(channel) {}

}  // namespace Transactions
}  // namespace NuboLib
