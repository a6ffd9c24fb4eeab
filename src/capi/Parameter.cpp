// The parameter functions of the C interface.

#include <string>

#include "capi/CApiSupport.h"
#include "dacta.h"

using namespace NuboLib;
using namespace NuboLib::CApi;

extern "C" {

int DACTA_SetParameter(int parameter, const char* value) {
    // The text is copied before setConfig runs, so a null value gives -1 and sets nothing.
    return guarded([&] { return facade().setConfig(parameter, inputString(value)); });
}

int DACTA_GetParameter(int parameter, char** value) {
    if (anyNull(value)) return Result::NullPointer;
    return guarded([&] {
        std::string text;
        // An empty value reaches the host as null together with this code, so null alone does not
        // mean failure.
        const int result = facade().getConfig(parameter, text);
        *value = handOutString(text);
        return result;
    });
}

}  // extern "C"
