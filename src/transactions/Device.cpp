#include "transactions/Device.h"

namespace NuboLib {
namespace Transactions {

WaitNoFinger::WaitNoFinger(Comm::CommChannel* channel) : Transaction(channel) {}
bool WaitNoFinger::validateTransaction() { return !response.text.empty(); }

}  // namespace Transactions
}  // namespace NuboLib
