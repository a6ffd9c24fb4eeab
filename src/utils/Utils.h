#pragma once
// Text helpers of the reader protocol: base64, the reader's CRC-32 and '|' fields.

#include <cstddef>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "dacta_export.h"

namespace NuboLib {
namespace Utils {

DACTA_API extern const std::string base64_chars;

DACTA_API std::string base64_encode(const unsigned char* bytes, unsigned int length);
DACTA_API std::vector<unsigned char> base64_decode(const std::string& text);
// The same rules on `length` characters at `text`, so a field is decoded where it
// lies inside its line.
DACTA_API std::vector<unsigned char> base64_decode(const char* text, std::size_t length);

// CRC-32, polynomial 0x04C11DB7, MSB first, initial value 0, no final XOR.
// Table-driven, eight bytes a step; equal to the bit-by-bit definition.
DACTA_API unsigned int calculate_checksum(const unsigned char* bytes, unsigned int length);
DACTA_API bool validate_checksum(std::string text, unsigned int expected);

DACTA_API std::vector<std::string> string_split(const std::string& text, char separator);
DACTA_API void pipe_parse(const std::string& line, std::vector<std::string>& fields);

namespace detail {
inline void pipe_append(std::ostringstream&) {}
template <typename T, typename... Rest>
void pipe_append(std::ostringstream& out, T value, Rest... rest) {
    out << '|' << value;
    pipe_append(out, rest...);
}

// Overwrites the whole buffer of `text`, then empties it: a secret must not linger in
// memory that is freed. Volatile, so the stores are not dropped as dead.
inline void wipe(std::string& text) {
    text.resize(text.capacity());  // within the buffer: no reallocation, the tail too
    volatile char* bytes = &text[0];
    for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = '\0';
    text.clear();
}
}  // namespace detail

template <typename First, typename... Rest>
std::string to_pipe(First first, Rest... rest) {
    std::ostringstream out;
    out.imbue(std::locale::classic());  // a host's global locale must not group digits
    out << first;
    detail::pipe_append(out, rest...);
    return out.str();
}

// Field conversions of reply lines, one per rule.
// As std::stoi: leading white space and a sign, stops at the first non-digit.
DACTA_API int to_int(const std::string& field);
// As std::stoll.
DACTA_API long long to_ll(const std::string& field);
// As strtoul with a 32-bit unsigned long: fails above 4294967295, a leading '-'
// negates modulo 2^32. std::stoul alone is wrong where unsigned long has 64 bits.
DACTA_API unsigned int to_u32(const std::string& field);
// As std::stoull over the whole 64-bit range, except that a minus sign fails:
// std::stoull would hand back the negated value modulo 2^64.
DACTA_API unsigned long long to_u64(const std::string& field);

// Getline-like split at '\n' with every '\r' removed from every line.
DACTA_API std::vector<std::string> split_lines(const std::string& text);
// Whether host text can travel as one request field: a '|' would add a field, a
// '\r' or '\n' would end the line early.
DACTA_API bool fits_field(const std::string& text);

// The text without any '\r' or '\n'.
DACTA_API std::string strip_line_ends(std::string text);

}  // namespace Utils
}  // namespace NuboLib
