// The factory functions of the C interface.

#include <string>

#include "capi/CApiSupport.h"
#include "dacta.h"
#include "transactions/messages/FactoryMessages.h"

using namespace NuboLib;
using namespace NuboLib::CApi;

extern "C" {

// A null argument makes inputString throw inside the guard, so it ends as -1 and Gravar is not
// called.
int DACTA_WriteSerial(const char* serialNumber, const char* date) {
    return guarded([&] {
        const std::string serial = inputString(serialNumber);  // the serial number is copied first
        const std::string text = inputString(date);
        return facade().Gravar(serial, text);
    });
}

int DACTA_CalibrateSensor(int x, int y, int width, int height) {
    return guarded([&] { return facade().calibrar(x, y, width, height); });
}

int DACTA_FinalizeManufacturing(void) {
    return guarded([] { return facade().FinalizarFabricacao(); });
}

int DACTA_EraseBoot(const char* key) {
    return guarded([&] {
        std::string copy = inputString(key);
        // Declared after `copy` and therefore destroyed before it, also when eraseBoot throws, so
        // `copy` still exists when this object's destructor runs.
        const Transactions::Messages::detail::WipedText wiped(copy);
        return facade().eraseBoot(copy);
    });
}

}  // extern "C"
