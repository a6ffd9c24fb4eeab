#include "transactions/Card.h"

namespace NuboLib {
namespace Transactions {

GetMifare::GetMifare(Comm::CommChannel* channel) : CardRead(channel) {}
GetRfid::GetRfid(Comm::CommChannel* channel) : CardRead(channel) {}

}  // namespace Transactions
}  // namespace NuboLib
