/*
 * Feeds raw reply text straight into transactions that have no device behind them and checks what
 * comes out. Each response knows its request, so that a first line repeating the command can be
 * told apart from the result line. A pushed reply leaves the text, the result code and the parsed
 * fields on the response; validateTransaction then judges the reply as a whole. Validation and
 * code are separate answers: a negative code can come with a valid reply. A code of -1 is also the
 * state before a reply comes, so the tables check both.
 */
#include <gtest/gtest.h>

#include <string>

#include "transactions/Device.h"
#include "transactions/messages/ReceiveMessageBase.h"

using namespace NuboLib::Transactions;

namespace {
struct Parsed {
    std::string text;
    int code;
    bool valid;
};

// Builds a new transaction for the reply, so the outcome can't hold anything from an earlier row.
// The copy is needed because pushReceivedMessage takes a non-const reference. The result copies
// the text, which therefore outlives the transaction.
Parsed parse(const std::string& received) {
    WaitNoFinger t(nullptr);
    std::string copy = received;
    t.response.pushReceivedMessage(copy);
    return {t.response.text, t.response.code, t.validateTransaction()};
}
}  // namespace

TEST(WaitNoFinger, RequestAndEcho) {
    WaitNoFinger t(nullptr);
    EXPECT_EQ(t.request.pullMessageToSend(), "WaitNoFinger");
    // The response has to point at the request of its own transaction, because the echo is
    // recognised by comparing with that request's line.
    EXPECT_EQ(t.response.request, &t.request);
    EXPECT_EQ(t.response.code, -1);
    EXPECT_FALSE(t.validateTransaction());
}

TEST(WaitNoFinger, CommonReplyRuleTable) {
    // A lone line is taken as the result; of two lines, the first must be the exact command, case
    // included, apart from stray carriage returns. A rejected reply leaves the text empty, the
    // code at -1 and validation false. "0|1" differs: it has one field too many, so the code stays
    // -1, but the text is kept and the reply validates. Leading spaces and trailing letters are
    // tolerated around a number, so "  7xyz" gives 7, while 99999999999 exceeds the int maximum of
    // 2147483647 and is rejected.
    const struct {
        const char* name;
        const char* received;
        const char* text;
        int code;
        bool valid;
    } cases[] = {
        {"echo then result", "WaitNoFinger\r\n0\r\n", "0", 0, true},
        {"result without an echo", "0\r\n", "0", 0, true},
        {"result without a line end", "0", "0", 0, true},
        {"echo then a negative result", "WaitNoFinger\r\n-3\r\n", "-3", -3, true},
        {"echo with no result after it", "WaitNoFinger\r\n", "", -1, false},
        {"echo without a line end", "WaitNoFinger", "", -1, false},
        {"echo of another command", "Busy\r\n0\r\n", "", -1, false},
        {"echo then two results", "WaitNoFinger\r\n0\r\n1\r\n", "", -1, false},
        {"echo then an empty line", "WaitNoFinger\r\n\r\n", "", -1, false},
        {"an empty line alone", "\r\n", "", -1, false},
        {"nothing received at all", "", "", -1, false},
        {"two fields where one is expected", "0|1\r\n", "0|1", -1, true},
        {"result not a number", "ok\r\n", "", -1, false},
        {"spaces before, letters after the digits", "  7xyz\r\n", "  7xyz", 7, true},
        {"result beyond an int", "99999999999\r\n", "", -1, false},
        {"stray carriage return in the echo", "Wait\rNoFinger\r\n5\r\n", "5", 5, true},
        {"echo in the wrong case", "waitnofinger\r\n5\r\n", "", -1, false},
        {"two lines without an echo", "1\n2", "", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed p = parse(c.received);
        EXPECT_EQ(p.text, c.text) << c.received;
        EXPECT_EQ(p.code, c.code) << c.received;
        EXPECT_EQ(p.valid, c.valid) << c.received;
    }
}

// A reply with a payload and its CRC-32, as the payload commands carry them.
namespace {
// The fixed line is what the echo row of the table below has to repeat as its first line.
struct EnvioPayload : NuboLib::Transactions::Messages::SendMessageBase {
    std::string pullMessageToSend() override { return "Payload"; }
};
struct RetornoPayload : NuboLib::Transactions::Messages::ReceiveMessageBase {
    std::string payload;
    EnvioPayload* request = nullptr;
    void pushReceivedMessage(std::string& received) override {
        // Asks for three fields: code, checksum and payload. The first callback takes the fields;
        // the second empties the payload when the reply is rejected, so that no part of a bad
        // reply stays readable.
        parseReply(
            received, request, 3,
            [this](std::vector<std::string>& f) {
                // Stored before the check, so a payload whose checksum differs can still be read
                // beside code -7. With "0|x|abc" the checksum can't be read at all, and the stored
                // "abc" has to be cleared again.
                payload = f[2];
                checkPayload(f[2], f[1]);
            },
            [this] { payload.clear(); });
    }
};
// Uses the usual validation, under which a checksum fault still counts as a valid reply; a caller
// learns of the fault from the code.
struct Payload : Transaction<EnvioPayload, RetornoPayload> {
    Payload() : Transaction(nullptr) {}
    bool validateTransaction() override { return usualValidation(); }
};
}  // namespace

TEST(PayloadChecksumRule, Table) {
    // A checksum mismatch sets -7 over a zero or positive code, but a negative code from the
    // reader wins: 2 becomes -7 and -2 stays. The checksum must fit 32 unsigned bits, so
    // 4294967296, one above the largest value, rejects the whole reply.
    const struct {
        const char* name;
        const char* received;
        int code;
        const char* payload;
        bool valid;
    } cases[] = {
        {"checksum matches the payload", "0|739719564|abc", 0, "abc", true},
        {"checksum off by one", "0|739719565|abc", -7, "abc", true},
        {"checksum fault replaces a positive code", "2|739719565|abc", -7, "abc", true},
        {"negative code kept over a checksum fault", "-2|739719565|abc", -2, "abc", true},
        {"empty payload with a zero checksum", "Payload\r\n0|0|\r\n", 0, "", true},
        {"checksum beyond 32 bits", "0|4294967296|abc", -1, "", false},
        {"checksum not a number", "0|x|abc", -1, "", false},
        {"two fields where three are expected", "0|739719564", -1, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be new for each row, because an empty payload and code -1 are also what a rejected
        // reply is expected to leave.
        Payload t;
        std::string received = c.received;
        t.response.pushReceivedMessage(received);
        EXPECT_EQ(t.response.code, c.code) << c.received;
        EXPECT_EQ(t.response.payload, c.payload) << c.received;
        EXPECT_EQ(t.validateTransaction(), c.valid) << c.received;
    }
}

TEST(DeviceIdentification, RequestAndInitialReply) {
    GetDeviceIdentification t(nullptr);
    EXPECT_EQ(t.request.pullMessageToSend(), "GetDeviceIdentification");
    EXPECT_EQ(t.response.request, &t.request);
    EXPECT_EQ(t.response.code, -1);
    // The joined text is empty only if all three identities are.
    EXPECT_EQ(t.response.identity1 + t.response.identity2 + t.response.identity3, "");
    EXPECT_FALSE(t.validateTransaction());
}

TEST(DeviceIdentification, ReplyTable) {
    // At least four fields are needed: the code and three texts. A fifth stays in the text but
    // reaches no identity. Validation needs the first two texts to be non-empty and lets the third
    // be empty; the code plays no part, so -16 with its texts is valid. Spaces, tabs and bytes
    // that are not UTF-8 come through unchanged. 2147483648 is one above the int maximum and
    // rejects the reply. Two result lines are rejected because the first is not the echo.
    const struct {
        const char* name;
        const char* received;
        const char* text;
        int code;
        const char* identity1;
        const char* identity2;
        const char* identity3;
        bool valid;
    } cases[] = {
        {"example", "0|A|B|C\r\n", "0|A|B|C", 0, "A", "B", "C", true},
        {"echo first", "GetDeviceIdentification\r\n0|A|B|C\r\n", "0|A|B|C", 0, "A", "B", "C", true},
        {"a fifth field is ignored", "0|A|B|C|D\r\n", "0|A|B|C|D", 0, "A", "B", "C", true},
        {"empty third text", "0|A|B|\r\n", "0|A|B|", 0, "A", "B", "", true},
        {"empty second text", "0|A||C\r\n", "0|A||C", 0, "A", "", "C", false},
        {"empty first text", "0||B|C\r\n", "0||B|C", 0, "", "B", "C", false},
        {"the reader's error", "-16|A|B|C\r\n", "-16|A|B|C", -16, "A", "B", "C", true},
        {"texts as they come", "2| Orvia 1.0 |sn 0042\t|x=y\r\n", "2| Orvia 1.0 |sn 0042\t|x=y", 2, " Orvia 1.0 ",
         "sn 0042\t", "x=y", true},
        {"UTF-8 bytes", "0|Leitor \xc3\xb3ptico|S\xc3\xa9rie \xe2\x84\x96 7|\xf0\x9f\x91\x86\r\n",
         "0|Leitor \xc3\xb3ptico|S\xc3\xa9rie \xe2\x84\x96 7|\xf0\x9f\x91\x86", 0, "Leitor \xc3\xb3ptico",
         "S\xc3\xa9rie \xe2\x84\x96 7", "\xf0\x9f\x91\x86", true},
        {"bytes that are not UTF-8", "0|\xff\xfe|\x80|\xc3\r\n", "0|\xff\xfe|\x80|\xc3", 0, "\xff\xfe", "\x80", "\xc3",
         true},
        {"three fields", "0|A|B\r\n", "", -1, "", "", "", false},
        {"two fields", "0|A\r\n", "", -1, "", "", "", false},
        {"the code alone", "-16\r\n", "", -1, "", "", "", false},
        {"code not a number", "x|A|B|C\r\n", "", -1, "", "", "", false},
        {"code out of range", "2147483648|A|B|C\r\n", "", -1, "", "", "", false},
        {"the echo alone", "GetDeviceIdentification\r\n", "", -1, "", "", "", false},
        {"nothing", "", "", -1, "", "", "", false},
        {"three lines", "0|A|B|C\r\n0|D|E|F\r\n", "", -1, "", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GetDeviceIdentification t(nullptr);
        std::string received = c.received;
        t.response.pushReceivedMessage(received);
        EXPECT_EQ(t.response.text, c.text);
        EXPECT_EQ(t.response.code, c.code);
        EXPECT_EQ(t.response.identity1, c.identity1);
        EXPECT_EQ(t.response.identity2, c.identity2);
        EXPECT_EQ(t.response.identity3, c.identity3);
        EXPECT_EQ(t.validateTransaction(), c.valid);
    }
}

TEST(DeviceLines, ModeBaudRateAndCancel) {
    using NuboLib::Transactions::Messages::EnvioCancel;
    using NuboLib::Transactions::Messages::EnvioSetBaudrate;
    SetRsxxxMode mode(nullptr);
    EXPECT_EQ(mode.request.get_mode(), 0);  // set before any line is taken, 0 until then
    EXPECT_EQ(mode.request.pullMessageToSend(), "SetRsxxxMode|0");
    EnvioSetBaudrate baud;
    EXPECT_EQ(baud.get_baudrate(), 0);
    // The values reach both ends of int and are sent as given, with no range check. The lowest is
    // written as -2147483647 - 1 because 2147483648 doesn't fit an int literal.
    const struct {
        int value;
        const char* mode;
        const char* baud;
    } cases[] = {
        {2, "SetRsxxxMode|2", "SetBaudRate|2"},
        {-1, "SetRsxxxMode|-1", "SetBaudRate|-1"},
        {0, "SetRsxxxMode|0", "SetBaudRate|0"},
        {115200, "SetRsxxxMode|115200", "SetBaudRate|115200"},
        {4000000, "SetRsxxxMode|4000000", "SetBaudRate|4000000"},
        {2147483647, "SetRsxxxMode|2147483647", "SetBaudRate|2147483647"},
        {-2147483647 - 1, "SetRsxxxMode|-2147483648", "SetBaudRate|-2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        mode.request.set_mode(c.value);
        EXPECT_EQ(mode.request.get_mode(), c.value);
        EXPECT_EQ(mode.request.pullMessageToSend(), c.mode);
        // A new transaction starts with empty text, so the "0" checked below can only come from
        // this reply.
        SetRsxxxMode echoed(nullptr);  // its echo is built from the member
        echoed.request.set_mode(c.value);
        // The echo includes the argument: for 2 the reply is "SetRsxxxMode|2", then "0". The '|'
        // in the echo must not be taken for a field separator of the result.
        std::string received = std::string(c.mode) + "\r\n0\r\n";
        echoed.response.pushReceivedMessage(received);
        EXPECT_EQ(echoed.response.text, "0");
        baud.set_baudrate(c.value);
        EXPECT_EQ(baud.get_baudrate(), c.value);
        EXPECT_EQ(baud.pullMessageToSend(), c.baud);
    }
    EnvioCancel cancel;
    EXPECT_EQ(cancel.pullMessageToSend(), "CancelCapture");
}

TEST(DeviceMode, StatusReplyNeverValidates) {
    // Text and code are filled in as for other one-field replies, yet validation stays false even
    // for code 0. Whoever sets the mode must read the code and not rely on validation.
    const struct {
        const char* received;
        const char* text;
        int code;
    } cases[] = {
        {"0\r\n", "0", 0},
        {"SetRsxxxMode|2\r\n0\r\n", "0", 0},
        {"-16\r\n", "-16", -16},
        {"0|1\r\n", "0|1", -1},
        {"SetRsxxxMode|2\r\n", "", -1},
        {"SetRsxxxMode|3\r\n0\r\n", "", -1},
        {"ok\r\n", "", -1},
        {"", "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received);
        SetRsxxxMode t(nullptr);
        // With mode 2 set, "SetRsxxxMode|2" is the echo and is skipped, while "SetRsxxxMode|3" is
        // a foreign line that rejects the reply.
        t.request.set_mode(2);
        std::string received = c.received;
        t.response.pushReceivedMessage(received);
        EXPECT_EQ(t.response.text, c.text);
        EXPECT_EQ(t.response.code, c.code);
        EXPECT_FALSE(t.validateTransaction());
    }
}
