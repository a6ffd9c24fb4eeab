// The matching functions of the C interface.

#include <string>

#include "capi/CApiSupport.h"
#include "dacta.h"

using namespace NuboLib;
using namespace NuboLib::CApi;

extern "C" {

// Both values start at 0 and are written for every code the facade returns; an exception ends as
// -1 and leaves the host's variables alone.
int DACTA_CaptureAndMatch(long long id, int* firstValue, int* secondValue) {
    if (anyNull(firstValue, secondValue)) return Result::NullPointer;
    return guarded([&] {
        int first = 0, second = 0;
        const int result = facade().matchFingerprint(id, first, second);
        *firstValue = first;
        *secondValue = second;
        return result;
    });
}

// Unlike DACTA_CaptureAndMatch, this passes the host's own variables by reference, with no locals
// between, so what the facade writes is what the host sees.
int DACTA_CaptureAndIdentify(long long* id, int* firstValue, int* secondValue) {
    if (anyNull(id, firstValue, secondValue)) return Result::NullPointer;
    // Written only by a valid identification.
    return guarded([&] { return facade().identifyBio(*id, *firstValue, *secondValue); });
}

// A null score gives NullPointer, while a null template throws in inputString and gives -1 with
// the score unwritten.
int DACTA_MatchTemplates(const char* firstTemplate, const char* secondTemplate, int* score) {
    if (anyNull(score)) return Result::NullPointer;
    return guarded([&] {
        const std::string first = inputString(firstTemplate);
        const std::string second = inputString(secondTemplate);
        int local = 0;
        const int result = facade().matchTemplates(first, second, local);
        *score = local;
        return result;
    });
}

int DACTA_MatchTemplateByID(long long id, const char* templateText, int* score) {
    // The template is copied before the facade call starts, so a null one gives -1 and leaves the
    // score as it was.
    if (anyNull(score)) return Result::NullPointer;
    // Written whenever the facade reaches its transaction, so not on -8.
    return guarded([&] { return facade().matchTemplateByID(inputString(templateText), id, *score); });
}

int DACTA_MergeTemplates(const char* firstTemplate, const char* secondTemplate, const char* thirdTemplate,
                         char** merged) {
    if (anyNull(merged)) return Result::NullPointer;
    return guarded([&] {
        // Null until handed out, so that an exception leaves it null.
        *merged = nullptr;
        // With a null third template the first two are copied, the third throws, and the host gets
        // -1 with a null `merged`.
        const std::string first = inputString(firstTemplate);
        const std::string second = inputString(secondTemplate);
        const std::string third = inputString(thirdTemplate);
        std::string text;
        const int result = facade().mergeTemplates(first, second, third, text);
        *merged = handOutString(text);
        return result;
    });
}

}  // extern "C"
