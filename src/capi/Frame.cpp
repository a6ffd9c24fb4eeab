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

// Built once at load from the one table of codes, only read afterwards.
const std::map<int, std::string> error_messages = [] {
    std::map<int, std::string> messages;
    for (const Result::Entry& entry : Result::table) messages.emplace(entry.value, entry.message);
    return messages;
}();
}  // namespace

Nubo& facade() { return nubo; }

}  // namespace CApi
}  // namespace NuboLib

using namespace NuboLib;
using namespace NuboLib::CApi;

extern "C" {

int DACTA_SetSerialCommPort(const char* port) {
    if (port == nullptr || *port == '\0') return Result::NullPointer;
    return guarded([&] {
        // Waits for a running operation rather than changing its port under it.
        NuboLib::Nubo::Turn turn(facade());
        NuboLib::Nubo::setComPort(port);
        return 0;
    });
}

int DACTA_Init(void) {
    return guarded([] {
        NuboLib::Nubo::Turn turn(facade());
        if (initialized) return Result::AlreadyInitialized;
        try {
            initialized = facade().connect();
        } catch (...) {
            initialized = false;  // a failed connection leaves the flag cleared
            throw;
        }
        return initialized ? Result::Success : Result::NoDevice;
    });
}

int DACTA_Terminate(void) {
    return guarded([] {
        NuboLib::Nubo::Turn turn(facade());
        facade().disconnect();
        initialized = false;
        return 0;
    });
}

int DACTA_GetErrorMessage(int code, char** message) {
    if (message == nullptr) return Result::NullPointer;
    return guarded([&] {
        const auto found = error_messages.find(code);
        if (found == error_messages.end()) return Result::InvalidErrorNumber;
        *message = handOutString(found->second);
        return 0;
    });
}

int DACTA_FreeByteArray(unsigned char* buffer) {
    if (buffer == nullptr) return Result::UnknownError;
    delete[] buffer;
    return 0;
}

int DACTA_FreeString(char* string) {
    if (string == nullptr) return Result::UnknownError;
    delete[] string;
    return 0;
}

int DACTA_FreeIDArray(long long* array) {
    if (array == nullptr) return Result::UnknownError;
    delete[] array;
    return 0;
}
}  // extern "C"
