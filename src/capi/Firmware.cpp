// The firmware function of the C interface.

#include "capi/CApiSupport.h"
#include "dacta.h"

using namespace NuboLib;
using namespace NuboLib::CApi;

extern "C" {

int DACTA_UpdateFirmware(const char* fileName) {
    if (fileName == nullptr) return Result::NullPointer;
    return guarded([&] { return facade().updateFirmware(fileName); });
}

}  // extern "C"
