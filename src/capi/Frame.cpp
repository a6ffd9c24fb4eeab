// The C interface frame: result messages, connection, the free functions.

#include <map>
#include <mutex>
#include <string>

#include "capi/CApiSupport.h"
#include "dacta.h"

namespace NuboLib {
namespace CApi {

namespace {
Nubo nubo;
bool initialized = false;  // written under the facade mutex

const std::map<int, std::string> error_messages = {
    {3, "Template of requested id overwritten"},
    {2, "Device has no template enrolled"},
    {1, "Device already initialized"},
    {0, "Success"},
    {-1, "Unknown error"},
    {-2, "No device connected"},
    {-3, "Null pointer in argument"},
    {-4, "Invalid Argument"},
    {-5, "Error during capture of fingerprint image"},
    {-6, "Timeout of fingerprint capture"},
    {-7, "Error on USB communication"},
    {-8, "Failed to perform IO operation on host"},
    {-9, "Template was already in device database"},
    {-10, "Error while merging templates"},
    {-11, "Error while matching templates"},
    {-12, "Invalid firmware file"},
    {-13, "Device do not have enough memory to perform requested operation"},
    {-14, "No template enrolled with requested id"},
    {-15, "Invalid Error number"},
    {-16, "Unavailable feature in this model"},
    {-17, "More recent version of firmware already installed"},
    {-18, "Fingerprint not identified"},
    {-19, "Device is busy"},
    {-20, "Capture was canceled"},
    {-21, "Fingerprint not detected"},
    {-22, "Template is not in a valid format or it is corrupted"},
};
}  // namespace

Nubo& facade() { return nubo; }

}  // namespace CApi
}  // namespace NuboLib

using namespace NuboLib::CApi;

extern "C" {

int DACTA_SetSerialCommPort(const char* port) {
    if (port == nullptr || *port == '\0') return kNullPointer;
    return guarded([&] {
        // Waits for a running operation rather than changing its port under it.
        std::lock_guard<std::mutex> lock(facade().mutex);
        NuboLib::Nubo::setComPort(port);
        return 0;
    });
}

int DACTA_Init(void) {
    try {
        std::lock_guard<std::mutex> lock(facade().mutex);
        if (initialized) return 1;
        try {
            initialized = facade().connect();
        } catch (const std::exception&) {
            initialized = false;
            return kUnknownError;
        }
        return initialized ? 0 : -2;
    } catch (...) {
        return kUnknownError;
    }
}

int DACTA_Terminate(void) {
    return guarded([] {
        std::lock_guard<std::mutex> lock(facade().mutex);
        facade().disconnect();
        initialized = false;
        return 0;
    });
}

int DACTA_GetErrorMessage(int code, char** message) {
    if (message == nullptr) return kNullPointer;
    return guarded([&] {
        const auto found = error_messages.find(code);
        if (found == error_messages.end()) return -15;
        *message = handOutString(found->second);
        return 0;
    });
}

int DACTA_FreeByteArray(unsigned char* buffer) {
    if (buffer == nullptr) return -1;
    delete[] buffer;
    return 0;
}

int DACTA_FreeString(char* string) {
    if (string == nullptr) return -1;
    delete[] string;
    return 0;
}

int DACTA_FreeIDArray(long long* array) {
    if (array == nullptr) return -1;
    delete[] array;
    return 0;
}

int DACTA_SetSerialBaudrate(int baudrate) {
    return guarded([&] { return facade().SetBaudrate(baudrate); });
}

int DACTA_CancelCapture(void) {
    return guarded([] { return facade().cancel(); });
}

}  // extern "C"

int DispositivoNuboConectado() {
    return guarded([] { return facade().isConnected() ? 0 : -1; });
}
