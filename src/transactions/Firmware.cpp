/*
 * Validates a firmware update by its result code as well as by the presence of result text.
 */
#include "transactions/Firmware.h"

namespace NuboLib {
namespace Transactions {

UpdateFirmware::UpdateFirmware(Comm::CommChannel* channel) : Transaction(channel) {}

bool UpdateFirmware::validateTransaction() {
    return response.code == Result::Success && !response.text.empty();
}

}  // namespace Transactions
}  // namespace NuboLib
