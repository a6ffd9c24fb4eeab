// The template store functions of the C interface.

#include <string>
#include <vector>

#include "capi/CApiSupport.h"
#include "dacta.h"

using namespace NuboLib;
using namespace NuboLib::CApi;

extern "C" {

int DACTA_CaptureAndEnroll(long long id) {
    return guarded([&] { return facade().enrollBioWithId(id); });
}

int DACTA_SaveTemplate(long long id, const char* templateText) {
    // A null text throws before saveTemplate is entered and gives -1.
    return guarded([&] { return facade().saveTemplate(id, inputString(templateText)); });
}

int DACTA_GetTemplate(long long id, char** templateText) {
    if (anyNull(templateText)) return Result::NullPointer;
    return guarded([&] {
        std::string text;
        // The output is written for every returned code, and an empty text becomes null. A
        // non-null one is freed with DACTA_FreeString, whose delete[] matches the new[] of
        // handOutString.
        const int result = facade().getTemplate(id, text);
        *templateText = handOutString(text);
        return result;
    });
}

int DACTA_GetTemplateIDs(long long** ids, unsigned int* count) {
    if (anyNull(ids, count)) return Result::NullPointer;
    return guarded([&] {
        std::vector<long long> list;
        const int result = facade().readBio(list);
        // Three ids give an array of three and a count of 3, to be freed with DACTA_FreeIDArray;
        // an empty list gives null and 0, whatever the code.
        handOutIds(list, ids, count);  // the count only with its array
        return result;
    });
}

int DACTA_DeleteTemplate(long long id) {
    return guarded([&] { return facade().deleteBio(id); });
}

int DACTA_DeleteAllTemplates(void) {
    return guarded([] { return facade().deleteAll(); });
}

}  // extern "C"
