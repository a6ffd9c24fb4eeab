/*
 * Pins down the text, base64, checksum and number helpers of NuboLib::Utils, each through its
 * return value or the exception it throws. Fixed tables cover the boundary cases. Base64 decoding
 * and the checksum are also compared with slow, literal implementations in this code, fed with
 * random data from fixed seeds, so a failure repeats on the next run. The tests share no state,
 * except that the locale test replaces the process-wide locale and must put it back before it
 * ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "utils/Utils.h"

using namespace NuboLib::Utils;

namespace {
std::vector<unsigned char> bytes(const std::string& s) { return {s.begin(), s.end()}; }
// Pointer and size are handed over together, so a zero byte inside the string is encoded like any
// other.
std::string encode(const std::string& s) {
    return base64_encode(reinterpret_cast<const unsigned char*>(s.data()), static_cast<unsigned>(s.size()));
}
unsigned crc(const std::string& s) {
    return calculate_checksum(reinterpret_cast<const unsigned char*>(s.data()), static_cast<unsigned>(s.size()));
}
}  // namespace

TEST(Base64, EncodeTable) {
    // The last case needs its explicit length, as a plain literal would end at the zero byte. Its
    // bits 00 ff fe regroup into the sixes 0, 15, 63, 62, which are A, P, / and +.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {std::string("\x00\xff\xfe", 3), "AP/+"}};
    for (const auto& c : cases) EXPECT_EQ(encode(c.first), c.second) << c.first;
}

TEST(Base64, DecodeStopsAndIgnoresTheRest) {
    // Characters left over at the stop still give their whole bytes: one holds only 6 bits and
    // gives nothing, two give one byte, three give two. So "Zm9vY" stays "foo" while "Zm9vYm" is
    // "foob". Padding is optional, and nothing after the first foreign character counts, even if
    // it is valid base64.
    const std::pair<std::string, std::string> cases[] = {
        {"Zm9v", "foo"}, {"Zm8=", "fo"},       {"Zm8", "fo"},        {"Z", ""},
        {"Zm9v\nZm9v", "foo"}, {"Zm9v=Zm9v", "foo"}, {"Zm9v Zm9v", "foo"}, {"", ""},
        {"Zg", "f"},     {"AP/+", std::string("\x00\xff\xfe", 3)},
        // a stop at each place of the second group, and after it
        {"Zm9vY", "foo"}, {"Zm9vYm", "foob"}, {"Zm9vYmF", "fooba"}, {"Zm9vYmFy", "foobar"},
        {"Zm9v=mFy", "foo"}, {"Zm9vY=Fy", "foo"}, {"Zm9vYm=y", "foob"}, {"Zm9vYmF=", "fooba"},
        {"Zm9vYmFy=", "foobar"}, {"Zm9vYmFy\r\n", "foobar"}, {"Zm9v|Zm9v", "foo"},
        {std::string("Zm9v\0Zm9v", 9), "foo"}, {"Zm9v\xc3\xa9Zm9v", "foo"}, {"-Zm9v", ""},
        {"Zm9vZm9vZm9vZm9vZm9vZm9vZm9vZm9vZm9vZm9v_", "foofoofoofoofoofoofoofoofoofoo"}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64_decode(c.first), bytes(c.second)) << c.first;
        EXPECT_EQ(base64_decode(c.first.data(), c.first.size()), bytes(c.second)) << c.first;
    }
}

TEST(Base64, DecodesAFieldWhereItLies) {
    const std::string line = "0|Zm9vYmFy|Zm9v";
    // Offset 2 skips "0|", and the 8 characters end just before the next separator.
    EXPECT_EQ(base64_decode(line.data() + 2, 8), bytes("foobar"));
    EXPECT_EQ(base64_decode(line.data() + 2, 7), bytes("fooba"));  // the end of the view stops it
    EXPECT_EQ(base64_decode(line.data() + 2, 0), bytes(""));
}

namespace {
// The decoding rule, one character at a time.
std::vector<unsigned char> referenceDecode(const std::string& text) {
    std::vector<unsigned char> out;
    unsigned v[4];
    int k = 0;
    for (unsigned char c : text) {
        const std::size_t at = base64_chars.find(static_cast<char>(c));
        // The zero byte is tested on its own, so it ends decoding whatever the alphabet lookup
        // says.
        if (c == 0 || at == std::string::npos) break;
        v[k++] = static_cast<unsigned>(at);
        if (k == 4) {
            // "Zm9v" has the values 25, 38, 61, 47. The first byte is 100 | 2 = 102, 'f'; the
            // second is 608 | 15 = 623, which the cast cuts to 111, 'o'. The casts are what drop
            // the bits already used by the byte before.
            out.push_back(static_cast<unsigned char>((v[0] << 2) | (v[1] >> 4)));
            out.push_back(static_cast<unsigned char>((v[1] << 4) | (v[2] >> 2)));
            out.push_back(static_cast<unsigned char>((v[2] << 6) | v[3]));
            k = 0;
        }
    }
    // An unfinished group: k of 1 falls through both lines and adds nothing, and the spare low
    // bits of the last character are discarded.
    if (k >= 2) out.push_back(static_cast<unsigned char>((v[0] << 2) | (v[1] >> 4)));
    if (k == 3) out.push_back(static_cast<unsigned char>((v[1] << 4) | (v[2] >> 2)));
    return out;
}
}  // namespace

TEST(Base64, DecodesRandomTextAsTheRuleSays) {
    std::mt19937 rng(5);
    for (int round = 0; round < 2000; ++round) {
        std::string text(rng() % 80, 'A');
        // The text starts as pure alphabet, so a round without a replaced character decodes to its
        // end, including an incomplete last group.
        for (char& c : text) c = base64_chars[rng() % 64];
        // now and then one character that stops decoding, anywhere
        if (!text.empty() && rng() % 4 != 0) text[rng() % text.size()] = "=\n\r |\0\x80\xff-_"[rng() % 10];
        EXPECT_EQ(base64_decode(text), referenceDecode(text)) << text;
    }
}

TEST(Base64, RoundTripsRandomData) {
    std::mt19937 rng(7);
    for (unsigned n = 0; n < 200; ++n) {
        std::vector<unsigned char> data(n);
        for (auto& b : data) b = static_cast<unsigned char>(rng());
        const std::string text = base64_encode(data.data(), n);
        // Padding fills the last group: 4 bytes give (4 + 2) / 3 * 4 = 8 characters, 0 bytes give
        // none.
        EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
        EXPECT_EQ(base64_decode(text), data);
    }
}

TEST(Checksum, CheckValues) {
    EXPECT_EQ(crc("123456789"), 2309065087u);
    EXPECT_EQ(crc("abc"), 739719564u);
    // The sum starts at zero and has no final inversion, so empty input gives 0.
    EXPECT_EQ(crc(""), 0u);
    EXPECT_TRUE(validate_checksum("abc", 739719564u));
    EXPECT_FALSE(validate_checksum("abd", 739719564u));
    EXPECT_TRUE(validate_checksum("", 0));
    EXPECT_TRUE(validate_checksum(std::string("a\0b", 3), crc(std::string("a\0b", 3))));
    // Shows that the bytes from the embedded zero onwards enter the sum.
    EXPECT_NE(crc(std::string("a\0b", 3)), crc("a"));
}

namespace {
// The definition: bit by bit, most significant bit first.
std::uint32_t bitwiseCrc(const unsigned char* data, std::size_t size) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i)
        for (int bit = 7; bit >= 0; --bit) {
            // The top bit must be read before the shift throws it out. For the single byte 0x01,
            // seven zero bits leave crc at 0, then the last bit differs from the top and crc
            // becomes 0x04C11DB7.
            const bool top = (crc >> 31) != 0;
            const bool in = ((data[i] >> bit) & 1) != 0;
            crc <<= 1;
            if (top != in) crc ^= 0x04C11DB7u;
        }
    return crc;
}
}  // namespace

TEST(Checksum, MatchesTheBitwiseDefinition) {
    std::mt19937 rng(11);
    std::vector<unsigned char> data(5000);
    for (auto& b : data) b = static_cast<unsigned char>(rng());
    // every short length, then long ones, from every alignment
    for (unsigned size = 0; size < 300; ++size) {
        // Here a length meets just one offset; the random rounds below mix the two freely.
        const unsigned offset = size % 8;
        EXPECT_EQ(calculate_checksum(data.data() + offset, size), bitwiseCrc(data.data() + offset, size)) << size;
    }
    for (int round = 0; round < 50; ++round) {
        // At most 7 + 4989 = 4996 bytes are reached, inside the 5000 of the buffer.
        const unsigned offset = rng() % 8, size = rng() % 4990;
        EXPECT_EQ(calculate_checksum(data.data() + offset, size), bitwiseCrc(data.data() + offset, size)) << size;
    }
}

TEST(Split, Table) {
    using V = std::vector<std::string>;
    // There is one field more than there are separators, so empty text is one empty field and a
    // trailing separator adds another.
    const std::pair<std::string, V> cases[] = {
        {"", {""}}, {"a|", {"a", ""}}, {"|", {"", ""}}, {"a||b", {"a", "", "b"}}, {"abc", {"abc"}}};
    for (const auto& c : cases) EXPECT_EQ(string_split(c.first, '|'), c.second) << c.first;
}

TEST(Split, PipeParseAppends) {
    // The vector starts filled to show that parsing keeps what is already there.
    std::vector<std::string> fields{"x"};
    pipe_parse("0|12", fields);
    EXPECT_EQ(fields, (std::vector<std::string>{"x", "0", "12"}));
}

TEST(ToPipe, WritesEachTypeAsTheProtocolDoes) {
    EXPECT_EQ(to_pipe("MatchTemplateByID", -1LL, std::string("QUJD")), "MatchTemplateByID|-1|QUJD");
    EXPECT_EQ(to_pipe(std::string("Calibrar"), 0, 10, 200, 300), "Calibrar|0|10|200|300");
    // A separator inside an argument is not escaped, so a reader of the line sees two fields.
    EXPECT_EQ(to_pipe(std::string("SetConfig"), std::string("a|b")), "SetConfig|a|b");
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(to_pipe(std::string("X"), 4294967295u, -2147483647 - 1), "X|4294967295|-2147483648");
    EXPECT_EQ(to_pipe(std::string("Only")), "Only");
}

TEST(ToPipe, IgnoresTheGlobalLocale) {
    struct Grouping : std::numpunct<char> {
        std::string do_grouping() const override { return "\3"; }
    };
    // With this facet, a stream that follows the global locale would write 115,200. The locale
    // owns the facet and deletes it.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Grouping));
    EXPECT_EQ(to_pipe(std::string("SetBaudRate"), 115200), "SetBaudRate|115200");
    // EXPECT_EQ continues after a mismatch, so the old locale comes back even then.
    std::locale::global(previous);
}

TEST(Numbers, Unsigned32Table) {
    // A minus sign wraps modulo 2^32, so -4294967295 becomes 1. The range check applies to the
    // digits before negation, which is why -4294967296 is refused below.
    const std::pair<std::string, unsigned> ok[] = {
        {"0", 0}, {"4x", 4}, {"  12", 12}, {"+7", 7}, {"4294967295", 4294967295u},
        {"-1", 4294967295u}, {"-4294967295", 1}, {"0004294967295", 4294967295u}};
    for (const auto& c : ok) EXPECT_EQ(to_u32(c.first), c.second) << c.first;
    for (const char* bad : {"4294967296", "99999999999999999999", "-4294967296"})
        EXPECT_THROW(to_u32(bad), std::out_of_range) << bad;
    for (const char* bad : {"", "x", "-", " ", "+-1", "four"})
        EXPECT_THROW(to_u32(bad), std::invalid_argument) << bad;
}

TEST(Numbers, Unsigned64Table) {
    // Leading zeros do not count towards overflow, and the largest value still passes.
    const std::pair<std::string, unsigned long long> ok[] = {
        {"0", 0},
        {"17x", 17},
        {" \t12", 12},
        {"+7", 7},
        {"4294967296", 4294967296ull},
        {"18446744073709551615", 18446744073709551615ull},
        {"000018446744073709551615", 18446744073709551615ull}};
    for (const auto& c : ok) EXPECT_EQ(to_u64(c.first), c.second) << c.first;
    for (const char* bad : {"18446744073709551616", "99999999999999999999999"})
        EXPECT_THROW(to_u64(bad), std::out_of_range) << bad;
    // A minus sign fails rather than wrapping around.
    for (const char* bad : {"", "x", " ", "-1", "-0", "  -5", "-18446744073709551615", "+-1"})
        EXPECT_THROW(to_u64(bad), std::invalid_argument) << bad;
}

TEST(Numbers, SignedAsTheStandardConversions) {
    EXPECT_EQ(to_int("  7xyz"), 7);
    EXPECT_EQ(to_int("-3"), -3);
    EXPECT_THROW(to_int("ok"), std::invalid_argument);
    EXPECT_THROW(to_int("99999999999"), std::out_of_range);
    EXPECT_EQ(to_ll("-9223372036854775808"), INT64_MIN);
    EXPECT_THROW(to_ll("9223372036854775808"), std::out_of_range);
}

TEST(Lines, GetlineLike) {
    using V = std::vector<std::string>;
    // A final newline closes its line without opening an empty one, unlike the separator in
    // string_split. Carriage returns vanish even inside a line: "W\rN" becomes "WN".
    const std::pair<std::string, V> cases[] = {
        {"", {}},           {"\n", {""}},         {"a", {"a"}},           {"a\n", {"a"}},
        {"a\n\nb", {"a", "", "b"}}, {"W\rN\r\n0\r\n", {"WN", "0"}}, {"\r\n\r\n", {"", ""}}};
    for (const auto& c : cases) EXPECT_EQ(split_lines(c.first), c.second);
    // Line ends are removed inside the text too, which joins its lines.
    EXPECT_EQ(strip_line_ends("a\r\nb\n"), "ab");
}
