// The firmware update.

#include "facade/NuboRoad.h"
#include "transactions/Firmware.h"

namespace NuboLib {

// The name is handed over only once the channel is ready, so a missing port is reported first.
int Nubo::updateFirmware(const char* filename) {
    return run<Transactions::UpdateFirmware>(
        [&](Transactions::UpdateFirmware::Request& request) { request.setFilename(filename); });
}

}  // namespace NuboLib
