// The parameter table and the SetConfig and GetConfig messages: request lines,
// value checks, replies.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/ConfigUtil.h"
#include "fixtures/ParameterCases.h"
#include "transactions/Parameter.h"

using namespace NuboLib::Transactions;
namespace ConfigUtil = NuboLib::ConfigUtil;
using dacta_test::settingAddress;

namespace {

// The setters' results are not looked at: a refused id or value shows only as an empty string from
// pullMessageToSend. The tests below rely on "" meaning that there is nothing to send.
std::string setRequest(int id, const std::string& value) {
    SetConfig t(nullptr);
    t.request.setConfig(id);
    t.request.setValue(value);
    return t.request.pullMessageToSend();
}

std::string getRequest(int id) {
    GetConfig t(nullptr);
    t.request.setConfig(id);
    return t.request.pullMessageToSend();
}

}  // namespace

TEST(ParameterTable, ElevenIdsInBothMaps) {
    // Comparing whole sets catches a missing id as well as an extra one. An id in only one map
    // would have an address without a check, or a check without an address.
    std::set<int> params, checks, expected;
    for (const auto& entry : ConfigUtil::config_params) params.insert(entry.first);
    for (const auto& entry : ConfigUtil::config_validators) checks.insert(entry.first);
    for (const auto& s : dacta_test::kSettingCases) expected.insert(s.id);
    EXPECT_EQ(params, expected);
    EXPECT_EQ(checks, expected);
    for (const auto& s : dacta_test::kSettingCases) {
        SCOPED_TRACE(s.name);
        const ConfigUtil::config_pair& pair = ConfigUtil::config_params.at(s.id);
        // The address is the group and name joined by a bar, as in "buzzer|on", and it fills two
        // fields of the request line.
        EXPECT_EQ(pair.group + "|" + pair.name, s.address);
    }
}

TEST(ParameterTable, SharedChecks) {
    using Function = bool (*)(const std::string&);
    // std::function cannot be compared with another one, so the plain function pointer inside is
    // fetched. target() gives null when the stored callable has any other type, such as a lambda.
    auto target = [](int id) {
        const Function* f = ConfigUtil::config_validators.at(id).target<Function>();
        return f ? *f : nullptr;
    };
    // This has to stop the test: if neither entry held a plain function, both targets would be
    // null and the equality below would pass without proving anything.
    ASSERT_NE(target(1), nullptr);
    EXPECT_EQ(target(1), target(7));
    ASSERT_NE(target(4), nullptr);
    EXPECT_EQ(target(4), target(10));
    EXPECT_EQ(target(4), target(12));
    EXPECT_NE(target(1), target(4));
}

TEST(ParameterRequests, EverySettingOnTheWire) {
    for (const auto& s : dacta_test::kSettingCases) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(setRequest(s.id, s.value), std::string("SetConfig|") + s.address + "|" + s.value);
        EXPECT_EQ(getRequest(s.id), std::string("GetConfig|") + s.address);
    }
}

TEST(ParameterRequests, UnknownIdsGiveTheEmptyRequest) {
    for (int id : dacta_test::kUnknownSettingIds) {
        SCOPED_TRACE(id);
        EXPECT_EQ(setRequest(id, "1"), "");
        EXPECT_EQ(getRequest(id), "");
    }
    // Never set: the id a fresh request holds.
    SetConfig set(nullptr);
    // A value alone is not enough. The id is still -1, which has no entry in the table, so the
    // request stays empty.
    set.request.setValue("1");
    EXPECT_EQ(set.request.getConfig(), -1);
    EXPECT_EQ(set.request.pullMessageToSend(), "");
    GetConfig get(nullptr);
    EXPECT_EQ(get.request.getConfig(), -1);
    EXPECT_EQ(get.request.pullMessageToSend(), "");
}

// An accepted value goes out exactly as given; a refused one gives the empty request.
TEST(ParameterRequests, ValueChecks) {
    for (const auto& c : dacta_test::kValueCases) {
        SCOPED_TRACE(c.name);
        // The check is called directly first and then through the request, so a failure tells
        // whether the check or the building of the line is at fault.
        EXPECT_EQ(ConfigUtil::config_validators.at(c.id)(c.value), c.sent);
        const std::string expected = c.sent ? "SetConfig|" + settingAddress(c.id) + "|" + c.value : std::string();
        EXPECT_EQ(setRequest(c.id, c.value), expected);
    }
}

TEST(ParameterRequests, ValuesThatBreakTheLine) {
    for (const auto& c : dacta_test::kLineBreakingValueCases) {
        SCOPED_TRACE(c.name);
        // The setting's own check accepts these values, so the empty request comes from a separate
        // test for characters that would break the line. Dropping that test would let them
        // through.
        EXPECT_TRUE(ConfigUtil::config_validators.at(c.id)(c.value));
        EXPECT_EQ(setRequest(c.id, c.value), "");
    }
}

TEST(ParameterReplies, SetConfigTable) {
    // A refused request gives -4 and no text whatever the reader says, be it "-1" or "0". A reply
    // without a result line comes first, though: for the same refused value "\r\n" gives -1. A
    // wrong field count also gives -1 but keeps its text, as with "0|1".
    const struct {
        const char* name;
        int id;
        const char* value;
        const char* received;
        int code;
        const char* text;
        bool valid;
    } cases[] = {
        {"echo, then 0", 4, "true", "SetConfig|buzzer|on|true\r\n0\r\n", 0, "0", true},
        {"0 alone", 4, "true", "0\r\n", 0, "0", true},
        {"the reader's error", 4, "true", "-19\r\n", -19, "-19", true},
        {"two fields", 4, "true", "0|1\r\n", -1, "0|1", false},
        {"not a number", 4, "true", "ok\r\n", -1, "", false},
        {"only the echo", 4, "true", "SetConfig|buzzer|on|true\r\n", -1, "", false},
        {"first line not the echo", 4, "true", "SetConfig|buzzer|on|false\r\n0\r\n", -1, "", false},
        {"refused value, reader says -1", 4, "TRUE", "-1\r\n", -4, "", false},
        {"refused value, reader says 0", 4, "TRUE", "0\r\n", -4, "", false},
        {"refused value, empty line", 4, "TRUE", "\r\n", -1, "", false},
        {"value with a bar", 1, "7|1", "0\r\n", -4, "", false},
        {"unknown id", 3, "1", "0\r\n", -4, "", false},
        {"nothing", 4, "true", "", -1, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetConfig t(nullptr);
        t.request.setConfig(c.id);
        t.request.setValue(c.value);
        std::string received = c.received;
        t.response.pushReceivedMessage(received);
        EXPECT_EQ(t.response.code, c.code);
        EXPECT_EQ(t.response.text, c.text);
        // Validity is more than a code other than -1: the reader's -19 is a valid reply, while the
        // -4 of a refused request is not.
        EXPECT_EQ(t.validateTransaction(), c.valid);
    }
}

TEST(ParameterReplies, GetConfigTable) {
    // Both a code and a value are needed, so the bare "-4" is a wrong field count: its code
    // becomes -1 and the text stays. Blanks belong to the value, so "0| a b " gives " a b "
    // untrimmed.
    const struct {
        const char* name;
        int id;
        const char* received;
        int code;
        const char* text;
        const char* value;
        bool valid;
    } cases[] = {
        {"echo, then code and value", 5, "GetConfig|bio_id|template_format\r\n0|ISO\r\n", 0, "0|ISO", "ISO", true},
        {"code and value", 5, "0|ISO\r\n", 0, "0|ISO", "ISO", true},
        {"empty value", 5, "0|\r\n", 0, "0|", "", false},
        {"a bare code", 5, "-4\r\n", -1, "-4", "", false},
        {"code not a number", 5, "x|ISO\r\n", -1, "", "", false},
        {"three fields", 5, "0|a|b\r\n", -1, "0|a|b", "", false},
        {"value with blanks, as sent", 5, "0| a b \r\n", 0, "0| a b ", " a b ", true},
        {"error code with a value", 12, "-2|1\r\n", -2, "-2|1", "1", true},
        {"only the echo", 12, "GetConfig|rfid|ask_area_code_shift\r\n", -1, "", "", false},
        {"unknown id", 3, "0|5\r\n", -4, "", "", false},
        {"unknown id, empty line", 13, "\r\n", -1, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GetConfig t(nullptr);
        // The id is set before the reply comes in, since it decides both the echo to expect and
        // whether the request is refused; id 3 turns the sound "0|5" into -4.
        t.request.setConfig(c.id);
        std::string received = c.received;
        t.response.pushReceivedMessage(received);
        EXPECT_EQ(t.response.code, c.code);
        EXPECT_EQ(t.response.text, c.text);
        EXPECT_EQ(t.response.value, c.value);
        // A non-empty value decides here: "-2|1" is valid in spite of its error code, and "0|" is
        // not in spite of its 0.
        EXPECT_EQ(t.validateTransaction(), c.valid);
    }
}
