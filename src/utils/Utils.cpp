/*
 * Turns protocol text into values and back: base64, a CRC-32, fields and lines. The look-up tables
 * are computed at compile time from one alphabet and one polynomial, so encoder and decoder cannot
 * drift apart and the functions share no mutable state. Bad input is met in two ways: base64
 * decoding stops quietly at the first character outside the alphabet, while the number conversions
 * throw std::invalid_argument or std::out_of_range.
 */
#include "utils/Utils.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace NuboLib {
namespace Utils {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two characters for every 12-bit value, so three bytes take two look-ups.
struct PairTable {
    char pair[4096][2];
};
constexpr PairTable makePairTable() {
    PairTable t{};
    for (int v = 0; v < 4096; ++v) {
        // The upper six bits pick the first character: 0x4D6 splits into 19 and 22, which gives
        // "TW".
        t.pair[v][0] = kAlphabet[v >> 6];
        t.pair[v][1] = kAlphabet[v & 0x3F];
    }
    return t;
}
constexpr PairTable kPairs = makePairTable();

// For each position in a group of four, the character's value shifted to its place
// in the group's 24 bits; kStop (above 24 bits) where decoding stops.
constexpr std::uint32_t kStop = 0x01000000u;
struct DecodeTable {
    std::uint32_t at[4][256];
};
constexpr DecodeTable makeDecodeTable() {
    DecodeTable t{};
    for (int pos = 0; pos < 4; ++pos)
        for (int c = 0; c < 256; ++c) t.at[pos][c] = kStop;
    for (std::uint32_t v = 0; v < 64; ++v) {
        const auto c = static_cast<unsigned char>(kAlphabet[v]);
        // Positions 0 to 3 shift by 18, 12, 6 and 0, so a group's four entries can be ORed without
        // overlapping.
        for (int pos = 0; pos < 4; ++pos) t.at[pos][c] = v << (18 - 6 * pos);
    }
    return t;
}
constexpr DecodeTable kDecode = makeDecodeTable();

// tables[k][b]: the CRC of byte b followed by k zero bytes.
struct CrcTables {
    std::uint32_t t[8][256];
};
constexpr CrcTables makeCrcTables() {
    CrcTables c{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t v = i << 24;
        // Zero minus the top bit is a mask of all ones or all zeros, so the polynomial is applied
        // without a branch.
        for (int bit = 0; bit < 8; ++bit) v = (v << 1) ^ (0x04C11DB7u & (0u - (v >> 31)));
        c.t[0][i] = v;
    }
    // One more zero byte moves the remainder up eight bits and folds the byte pushed out back in
    // through table 0, so each table needs the one before it.
    for (int k = 1; k < 8; ++k)
        for (std::uint32_t i = 0; i < 256; ++i)
            c.t[k][i] = (c.t[k - 1][i] << 8) ^ c.t[0][c.t[k - 1][i] >> 24];
    return c;
}
constexpr CrcTables kCrc = makeCrcTables();

}  // namespace

const std::string base64_chars = kAlphabet;

std::string base64_encode(const unsigned char* bytes, unsigned int length) {
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    // Widening first keeps the + 2 from wrapping where size_t is wider than unsigned int.
    std::string out((static_cast<std::size_t>(length) + 2) / 3 * 4, '=');
    char* to = &out[0];
    const unsigned char* from = bytes;
    const unsigned char* const whole = bytes + static_cast<std::size_t>(length) / 3 * 3;
    for (; from != whole; from += 3, to += 4) {
        const std::uint32_t v = (std::uint32_t{from[0]} << 16) | (std::uint32_t{from[1]} << 8) | from[2];
        std::memcpy(to, kPairs.pair[v >> 12], 2);
        std::memcpy(to + 2, kPairs.pair[v & 0xFFF], 2);
    }
    const std::size_t rest = length % 3;
    if (rest > 0) {  // the '=' are already in place
        // Absent bytes count as zero: 0x4D alone becomes 0x4D0000 and "TQ==", while 0x4D 0x61 also
        // fills the third character and gives "TWE=".
        const std::uint32_t v = (std::uint32_t{from[0]} << 16) | (rest > 1 ? std::uint32_t{from[1]} << 8 : 0u);
        std::memcpy(to, kPairs.pair[v >> 12], 2);
        if (rest > 1) to[2] = kPairs.pair[v & 0xFFF][0];
    }
    return out;
}

std::vector<unsigned char> base64_decode(const std::string& text) {
    return base64_decode(text.data(), text.size());
}

std::vector<unsigned char> base64_decode(const char* text, std::size_t length) {
    if (length == 0) return {};
    // Three quarters of the text and the two bytes of a last short group; shrunk
    // to what was decoded at the end.
    std::vector<unsigned char> out(length / 4 * 3 + 2);
    unsigned char* to = out.data();
    const auto* from = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const end = from + length;
    // Whole groups while every character is in the alphabet.
    for (; end - from >= 4; from += 4, to += 3) {
        const std::uint32_t v = kDecode.at[0][from[0]] | kDecode.at[1][from[1]] |
                                kDecode.at[2][from[2]] | kDecode.at[3][from[3]];
        // A stop mark survives the OR, so one test covers all four characters; the group is left
        // to the code below.
        if (v & ~0xFFFFFFu) break;
        to[0] = static_cast<unsigned char>(v >> 16);
        to[1] = static_cast<unsigned char>(v >> 8);
        to[2] = static_cast<unsigned char>(v);
    }
    // The last group: its characters up to the first that stops decoding give one
    // byte fewer than their count.
    std::uint32_t v = 0;
    int k = 0;
    for (; k < 4 && from + k != end; ++k) {
        const std::uint32_t bits = kDecode.at[k][from[k]];
        if (bits & kStop) break;
        v |= bits;
    }
    // Two characters carry 12 bits, enough for one byte; a lone one has six and gives nothing. In
    // "TQ==" the first '=' stops at k = 2, leaving the byte 0x4D. Text after the stop is ignored.
    if (k >= 2) *to++ = static_cast<unsigned char>(v >> 16);
    if (k >= 3) *to++ = static_cast<unsigned char>(v >> 8);
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

unsigned int calculate_checksum(const unsigned char* bytes, unsigned int length) {
    std::uint32_t crc = 0;
    const unsigned char* p = bytes;
    for (unsigned int n = length / 8; n > 0; --n, p += 8) {
        // The running CRC is folded into the first four bytes; each byte then uses the table for
        // the number of bytes still behind it, from 7 down to 0.
        crc ^= (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
        crc = kCrc.t[7][crc >> 24] ^ kCrc.t[6][(crc >> 16) & 0xFF] ^ kCrc.t[5][(crc >> 8) & 0xFF] ^
              kCrc.t[4][crc & 0xFF] ^ kCrc.t[3][p[4]] ^ kCrc.t[2][p[5]] ^ kCrc.t[1][p[6]] ^ kCrc.t[0][p[7]];
    }
    for (unsigned int n = length % 8; n > 0; --n, ++p) crc = (crc << 8) ^ kCrc.t[0][(crc >> 24) ^ *p];
    return crc;
}

// Checks the characters as they stand, not the bytes they may encode; empty text has checksum 0.
bool validate_checksum(std::string text, unsigned int expected) {
    return calculate_checksum(reinterpret_cast<const unsigned char*>(text.data()),
                              static_cast<unsigned int>(text.size())) == expected;
}

// Gives one piece more than there are separators, empty ones included: "a||b" gives "a", "" and
// "b", and empty text gives one empty piece.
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

// Appends to what the vector already holds, so a reused vector must be cleared first for its
// indexes to match the line.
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
        // Tested at each digit, so value is below 2^32 before the next multiplication and 64 bits
        // cannot overflow, however long the number.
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
    // Unlike string_split, a closing '\n' adds no empty last line: "a\r\nb\n" gives "a" and "b",
    // and empty text gives no lines.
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

std::string strip_line_ends(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }),
               text.end());
    return text;
}

}  // namespace Utils
}  // namespace NuboLib
