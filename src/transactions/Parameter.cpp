/*
 * Validates a write by the usual check but a read by its content, so a setting that comes back
 * empty counts as no answer.
 */
#include "transactions/Parameter.h"

namespace NuboLib {
namespace Transactions {

SetConfig::SetConfig(Comm::CommChannel* channel) : Transaction(channel) {}
bool SetConfig::validateTransaction() { return usualValidation(); }

GetConfig::GetConfig(Comm::CommChannel* channel) : Transaction(channel) {}
bool GetConfig::validateTransaction() { return !response.text.empty() && !response.value.empty(); }

}  // namespace Transactions
}  // namespace NuboLib
