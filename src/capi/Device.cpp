// The device functions of the C interface: identification, mode, baud rate,
// cancel, whether the reader is still attached.

#include <memory>
#include <string>

#include "capi/CApiSupport.h"
#include "dacta.h"

using namespace NuboLib;
using namespace NuboLib::CApi;

extern "C" {

int DACTA_GetDeviceInfo(char** identity1, char** identity2, char** identity3) {
    if (anyNull(identity1, identity2, identity3)) return Result::NullPointer;
    return guarded([&] {
        std::string first, second, third;
        const int result = facade().getDeviceIdentification(first, second, third);
        // All three copies are made before any is handed out: none leaks if one fails.
        std::unique_ptr<char[]> a(handOutString(first)), b(handOutString(second)), c(handOutString(third));
        *identity1 = a.release();
        *identity2 = b.release();
        *identity3 = c.release();
        return result;
    });
}

int DACTA_SetRsxxxMode(int mode) {
    return guarded([&] { return facade().SetRsxxxMode(mode); });
}

int DACTA_SetSerialBaudrate(int baudrate) {
    return guarded([&] { return facade().SetBaudrate(baudrate); });
}

int DACTA_CancelCapture(void) {
    return guarded([] { return facade().cancel(); });
}

}  // extern "C"

int DispositivoNuboConectado() {
    return guarded([] { return facade().isConnected() ? Result::Success : Result::UnknownError; });
}
