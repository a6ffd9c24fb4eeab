// The device functions of the C interface: baud rate, cancel, whether the reader
// is still attached.

#include "capi/CApiSupport.h"
#include "dacta.h"

using namespace NuboLib;
using namespace NuboLib::CApi;

extern "C" {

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
