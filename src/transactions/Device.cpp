/*
 * Holds the validation of three device commands, whose demands range from any result line at all
 * to a reply that never validates.
 */
#include "transactions/Device.h"

namespace NuboLib {
namespace Transactions {

WaitNoFinger::WaitNoFinger(Comm::CommChannel* channel) : Transaction(channel) {}
bool WaitNoFinger::validateTransaction() { return !response.text.empty(); }

GetDeviceIdentification::GetDeviceIdentification(Comm::CommChannel* channel) : Transaction(channel) {}
bool GetDeviceIdentification::validateTransaction() {
    return !response.text.empty() && !response.identity1.empty() && !response.identity2.empty();
}

SetRsxxxMode::SetRsxxxMode(Comm::CommChannel* channel) : Transaction(channel) {}
// Under Copy::WhenValid this keeps run from calling its output step.
bool SetRsxxxMode::validateTransaction() { return false; }

}  // namespace Transactions
}  // namespace NuboLib
