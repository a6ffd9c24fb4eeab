/*
 * Checks how the two card transactions build their request and take apart a reply, with plain
 * strings and no channel. A helper template feeds one received text to a fresh transaction and
 * returns a snapshot of the parsed fields, and a table of function pointers runs the same cases
 * through both commands. A received text is an optional echo of the keyword followed by one result
 * line of two fields, a code and a number. Where no such line can be read, the code stays at -1
 * and the number at 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "transactions/Card.h"

using namespace NuboLib::Transactions;

namespace {
struct Parsed {
    std::string text;
    int code;
    unsigned long long cardNumber;
    bool valid;
};

template <class T>
Parsed parse(const std::string& received) {
    // A null channel is enough here, as the helper only parses and validates and nothing is sent.
    T t(nullptr);
    // `pushReceivedMessage` takes a non-const reference, so it gets a copy and the caller's text
    // can be used again.
    std::string copy = received;
    t.response.pushReceivedMessage(copy);
    return {t.response.text, t.response.code, t.response.cardNumber, t.validateTransaction()};
}

struct Command {
    const char* keyword;
    Parsed (*parse)(const std::string&);
};
const Command kCommands[] = {{"GetMifare", parse<GetMifare>}, {"GetRfid", parse<GetRfid>}};
}  // namespace

TEST(CardMessages, RequestsAndInitialReplies) {
    GetMifare mifare(nullptr);
    EXPECT_EQ(mifare.request.pullMessageToSend(), "GetMifare");
    // The response points at its own transaction's request, which is how it can tell its own echo
    // from another line.
    EXPECT_EQ(mifare.response.request, &mifare.request);
    // Before any reply the code is -1 and not 0, so a transaction that never ran can't pass for a
    // success.
    EXPECT_EQ(mifare.response.code, -1);
    EXPECT_EQ(mifare.response.cardNumber, 0u);
    EXPECT_FALSE(mifare.validateTransaction());

    GetRfid rfid(nullptr);
    EXPECT_EQ(rfid.request.pullMessageToSend(), "GetRfid");
    EXPECT_EQ(rfid.response.request, &rfid.request);
    EXPECT_EQ(rfid.response.code, -1);
    EXPECT_EQ(rfid.response.cardNumber, 0u);
    EXPECT_FALSE(rfid.validateTransaction());
}

TEST(CardMessages, ReplyTable) {
    // The number follows the lenient rules of the standard conversions: spaces, a plus, leading
    // zeros and trailing text are accepted. A minus is refused even for "-0", since an unsigned
    // conversion such as `std::stoull` would turn -1 into 2^64 - 1.
    const struct {
        const char* name;
        std::string line;  // the result line; the keyword's echo is put before it below
        // Emptied when a field does not convert, as with "0|abc", but kept when only the field
        // count is wrong, as with "0|17|5".
        const char* text;
        int code;
        unsigned long long cardNumber;
        // Validity rests on a parsed number other than zero and not on the code, so "-5|17" is
        // valid and "0|0" is not.
        bool valid;
    } cases[] = {
        {"example", "0|305419896", "0|305419896", 0, 305419896u, true},
        {"one", "0|1", "0|1", 0, 1u, true},
        {"2^32 - 1", "0|4294967295", "0|4294967295", 0, 4294967295u, true},
        {"2^32", "0|4294967296", "0|4294967296", 0, 4294967296u, true},
        {"2^63 - 1", "0|9223372036854775807", "0|9223372036854775807", 0, 9223372036854775807u, true},
        {"2^63", "0|9223372036854775808", "0|9223372036854775808", 0, 9223372036854775808u, true},
        {"2^64 - 1", "0|18446744073709551615", "0|18446744073709551615", 0, 18446744073709551615u, true},
        {"2^64", "0|18446744073709551616", "", -1, 0u, false},
        {"far above 2^64", "0|99999999999999999999999", "", -1, 0u, false},
        {"leading zeros", "0|000000000000000000000017", "0|000000000000000000000017", 0, 17u, true},
        {"space and plus", "0| +17", "0| +17", 0, 17u, true},
        {"digits then text", "0|17abc", "0|17abc", 0, 17u, true},
        {"no card", "0|0", "0|0", 0, 0u, false},
        {"a notice with a number", "3|17", "3|17", 3, 17u, true},
        {"an error with a number", "-5|17", "-5|17", -5, 17u, true},
        {"an error without", "-16|0", "-16|0", -16, 0u, false},
        {"minus one", "0|-1", "", -1, 0u, false},
        {"minus zero", "0|-0", "", -1, 0u, false},
        {"minus after spaces", "0|  -17", "", -1, 0u, false},
        {"minus 2^64 - 1", "0|-18446744073709551615", "", -1, 0u, false},
        {"code only", "0", "0", -1, 0u, false},
        {"three fields", "0|17|5", "0|17|5", -1, 0u, false},
        {"empty number", "0|", "", -1, 0u, false},
        {"code not a number", "x|17", "", -1, 0u, false},
        {"number not a number", "0|abc", "", -1, 0u, false},
        {"code out of range", "2147483648|17", "", -1, 0u, false},
    };
    for (const Command& command : kCommands) {
        for (const auto& c : cases) {
            // The echo must make no difference: "0|1" and "GetMifare\r\n0|1" have to give the same
            // four fields.
            for (const bool echoed : {false, true}) {
                SCOPED_TRACE(std::string(command.keyword) + ": " + c.name + (echoed ? ", echoed" : ""));
                const std::string received = (echoed ? std::string(command.keyword) + "\r\n" : "") + c.line + "\r\n";
                const Parsed p = command.parse(received);
                EXPECT_EQ(p.text, c.text);
                EXPECT_EQ(p.code, c.code);
                EXPECT_EQ(p.cardNumber, c.cardNumber);
                EXPECT_EQ(p.valid, c.valid);
            }
        }
    }
}

TEST(CardMessages, NoResultLine) {
    for (const Command& command : kCommands) {
        const std::string keyword = command.keyword;
        // The last text has two result lines after the echo. Neither is chosen, so the reply
        // counts as having no result.
        for (const std::string& received : {keyword, keyword + "\r\n", std::string(), std::string("\r\n"),
                                            keyword + "\r\n0|1\r\n0|2\r\n"}) {
            SCOPED_TRACE(keyword + ": '" + received + "'");
            const Parsed p = command.parse(received);
            EXPECT_EQ(p.text, "");
            EXPECT_EQ(p.code, -1);
            EXPECT_EQ(p.cardNumber, 0u);
            EXPECT_FALSE(p.valid);
        }
    }
    // One command's echo is not the other's.
    EXPECT_EQ(parse<GetRfid>("GetMifare\r\n0|99\r\n").code, -1);
    // The same result line is accepted behind the command's own echo, so the refusal above comes
    // from the echo alone.
    EXPECT_EQ(parse<GetRfid>("GetRfid\r\n0|99\r\n").cardNumber, 99u);
}
