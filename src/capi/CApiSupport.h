#pragma once
// What the C functions share: the one facade, the exception boundary and the
// ways results are handed to the host.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "facade/Nubo.h"
#include "transactions/ResultCodes.h"
#include "transactions/messages/CaptureMessages.h"

namespace NuboLib {
namespace CApi {

Nubo& facade();

// Every exception ends at the boundary as -1.
template <class F>
int guarded(F body) {
    try {
        return body();
    } catch (...) {
        return Result::UnknownError;
    }
}

// A host string for the facade; a null one is refused like a failed copy.
inline std::string inputString(const char* text) {
    if (text == nullptr) throw std::logic_error("null input string");
    return std::string(text);
}

// A new NUL-terminated copy, or null for the empty text.
inline char* handOutString(const std::string& text) {
    if (text.empty()) return nullptr;
    char* out = new char[text.size() + 1];
    text.copy(out, text.size());
    out[text.size()] = '\0';
    return out;
}

// Whether an image can go to the host: the host reads width x height bytes.
inline bool usableImage(const std::vector<unsigned char>& image, unsigned int width, unsigned int height) {
    return !image.empty() && Transactions::Messages::detail::imageComplete(width, height, image.size());
}

// A new copy of the image bytes.
inline unsigned char* handOutBytes(const std::vector<unsigned char>& bytes) {
    unsigned char* copy = new unsigned char[bytes.size()];
    std::copy(bytes.begin(), bytes.end(), copy);
    return copy;
}

// Ids for the host: a new array and its count, or null and 0.
inline void handOutIds(const std::vector<long long>& ids, long long** out, unsigned int* count) {
    if (ids.empty()) {
        *out = nullptr;
        *count = 0;
        return;
    }
    long long* copy = new long long[ids.size()];
    std::copy(ids.begin(), ids.end(), copy);
    *out = copy;
    *count = static_cast<unsigned int>(ids.size());
}

template <class... P>
bool anyNull(P*... pointers) {
    return ((pointers == nullptr) || ...);
}

}  // namespace CApi
}  // namespace NuboLib
