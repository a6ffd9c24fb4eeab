#pragma once
// Our byte texts meet the system's wide texts one byte per wide character: bytes are
// widened as unsigned and narrowed back to their low byte, so a text survives the
// round trip unchanged.

#include <string>

namespace NuboLib {
namespace Comm {

inline std::wstring widen(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    for (char c : text) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return out;
}

inline std::string narrow(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) out.push_back(static_cast<char>(static_cast<unsigned char>(c & 0xFF)));
    return out;
}

}  // namespace Comm
}  // namespace NuboLib
