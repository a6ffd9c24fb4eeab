#include <gtest/gtest.h>

#include <string>

#include "transactions/Device.h"
#include "transactions/messages/ReceiveMessageBase.h"

using namespace NuboLib::Transactions;
using NuboLib::Transactions::Messages::ReplyTo;

namespace {
struct Parsed {
    std::string text;
    int code;
    bool valid;
};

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
    EXPECT_EQ(t.response.request, &t.request);
    EXPECT_EQ(t.response.expectedEcho(), "WaitNoFinger");
    EXPECT_EQ(t.response.code, -1);
    EXPECT_FALSE(t.validateTransaction());
}

TEST(WaitNoFinger, CommonReplyRuleTable) {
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
struct EnvioPayload : NuboLib::Transactions::Messages::SendMessageBase {
    std::string pullMessageToSend() override { return "Payload"; }
};
struct RetornoPayload : ReplyTo<EnvioPayload> {
    std::string payload;
    void pushReceivedMessage(std::string& received) override {
        parseReply(
            received, 3,
            [this](std::vector<std::string>& f) {
                payload = f[2];
                checkPayload(f[2], f[1]);
            },
            [this] { payload.clear(); });
    }
};
struct Payload : Transaction<EnvioPayload, RetornoPayload> {
    Payload() : Transaction(nullptr) {}
    bool validateTransaction() override { return usualValidation(); }
};
}  // namespace

TEST(PayloadChecksumRule, Table) {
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
        Payload t;
        std::string received = c.received;
        t.response.pushReceivedMessage(received);
        EXPECT_EQ(t.response.code, c.code) << c.received;
        EXPECT_EQ(t.response.payload, c.payload) << c.received;
        EXPECT_EQ(t.validateTransaction(), c.valid) << c.received;
    }
}
