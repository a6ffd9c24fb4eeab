#include "utils/Utils.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>

namespace NuboLib {
namespace Utils {

const std::string base64_chars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64_encode(const unsigned char* bytes, unsigned int length) {
    std::string out;
    out.reserve((static_cast<std::size_t>(length) + 2) / 3 * 4);
    unsigned int i = 0;
    for (; length - i >= 3; i += 3) {
        const unsigned b0 = bytes[i], b1 = bytes[i + 1], b2 = bytes[i + 2];
        out += base64_chars[b0 >> 2];
        out += base64_chars[((b0 & 0x03) << 4) | (b1 >> 4)];
        out += base64_chars[((b1 & 0x0F) << 2) | (b2 >> 6)];
        out += base64_chars[b2 & 0x3F];
    }
    const unsigned int rest = length - i;
    if (rest > 0) {
        const unsigned b0 = bytes[i];
        const unsigned b1 = rest > 1 ? bytes[i + 1] : 0;
        out += base64_chars[b0 >> 2];
        out += base64_chars[((b0 & 0x03) << 4) | (b1 >> 4)];
        out += rest > 1 ? base64_chars[(b1 & 0x0F) << 2] : '=';
        out += '=';
    }
    return out;
}

namespace {
// Position of c in the alphabet, or -1 where decoding stops.
int base64_value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::vector<unsigned char> base64_decode(const std::string& text) {
    std::vector<unsigned char> out;
    out.reserve(text.size() / 4 * 3 + 3);
    unsigned v[4];
    int k = 0;
    for (unsigned char c : text) {
        const int value = base64_value(c);
        if (value < 0) break;
        v[k++] = static_cast<unsigned>(value);
        if (k == 4) {
            out.push_back(static_cast<unsigned char>((v[0] << 2) | ((v[1] & 0x30) >> 4)));
            out.push_back(static_cast<unsigned char>(((v[1] & 0x0F) << 4) | ((v[2] & 0x3C) >> 2)));
            out.push_back(static_cast<unsigned char>(((v[2] & 0x03) << 6) | v[3]));
            k = 0;
        }
    }
    if (k >= 2) out.push_back(static_cast<unsigned char>((v[0] << 2) | ((v[1] & 0x30) >> 4)));
    if (k == 3) out.push_back(static_cast<unsigned char>(((v[1] & 0x0F) << 4) | ((v[2] & 0x3C) >> 2)));
    return out;
}

unsigned int calculate_checksum(const unsigned char* bytes, unsigned int length) {
    std::uint32_t crc = 0;
    for (unsigned int i = 0; i < length; ++i) {
        crc ^= static_cast<std::uint32_t>(bytes[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            // Branch-free: the polynomial is applied when the top bit is set.
            crc = (crc << 1) ^ (0x04C11DB7u & (0u - (crc >> 31)));
        }
    }
    return crc;
}

bool validate_checksum(std::string text, unsigned int expected) {
    return calculate_checksum(reinterpret_cast<const unsigned char*>(text.data()),
                              static_cast<unsigned int>(text.size())) == expected;
}

std::vector<std::string> string_split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = text.find(separator, start);
        if (found == std::string::npos) {
            pieces.emplace_back(text, start);
            return pieces;
        }
        pieces.emplace_back(text, start, found - start);
        start = found + 1;
    }
}

void pipe_parse(const std::string& line, std::vector<std::string>& fields) {
    std::vector<std::string> pieces = string_split(line, '|');
    fields.reserve(fields.size() + pieces.size());
    for (std::string& piece : pieces) fields.push_back(std::move(piece));
}

int to_int(const std::string& field) { return std::stoi(field, nullptr, 10); }

long long to_ll(const std::string& field) { return std::stoll(field, nullptr, 10); }

unsigned int to_u32(const std::string& field) {
    std::size_t i = 0;
    const std::size_t n = field.size();
    while (i < n && std::isspace(static_cast<unsigned char>(field[i]))) ++i;
    bool negative = false;
    if (i < n && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    if (i >= n || field[i] < '0' || field[i] > '9') throw std::invalid_argument("to_u32");
    std::uint64_t value = 0;
    for (; i < n && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned>(field[i] - '0');
        if (value > 0xFFFFFFFFull) throw std::out_of_range("to_u32");
    }
    const auto magnitude = static_cast<std::uint32_t>(value);
    return negative ? 0u - magnitude : magnitude;
}

unsigned long long to_u64(const std::string& field) {
    std::size_t i = 0;
    while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) ++i;
    if (i < field.size() && field[i] == '-') throw std::invalid_argument("to_u64");
    return std::stoull(field, nullptr, 10);
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line(text, start, end - start);
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

bool fits_field(const std::string& text) { return text.find_first_of("|\r\n") == std::string::npos; }

std::string strip_line_ends(const std::string& text) {
    std::string out(text);
    out.erase(std::remove_if(out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }),
              out.end());
    return out;
}

}  // namespace Utils
}  // namespace NuboLib
