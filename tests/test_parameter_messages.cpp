// The parameter table and the SetConfig and GetConfig messages: request lines,
// value checks, replies.

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <stdexcept>
#include <string>

#include "config/ConfigUtil.h"
#include "transactions/Parameter.h"

using namespace NuboLib::Transactions;
namespace ConfigUtil = NuboLib::ConfigUtil;

namespace {

struct Setting {
    int id;
    const char* group;
    const char* name;
    const char* value;  // one the check passes
};

// Written down apart from the library's table.
const Setting kSettings[] = {
    {1, "bio_module", "min_var", "7"},
    {2, "bio_id", "similiarity_threshold_1ton", "0"},
    {4, "buzzer", "on", "true"},
    {5, "bio_id", "template_format", "ISO"},
    {6, "bio_id", "max_rotation_1ton", "180"},
    {7, "bio_module", "finger_detect_timeout", "5000"},
    {8, "mifare", "byte_order", "LSB64W26"},
    {9, "rfid", "byte_order", "LSB"},
    {10, "usb_gadget", "enter_hid", "1"},
    {11, "usb_gadget", "output_format", "fac+id"},
    {12, "rfid", "ask_area_code_shift", "false"},
};

const int kUnknownIds[] = {0, 3, 13, -1, INT_MIN, INT_MAX};

const Setting& settingOf(int id) {
    for (const Setting& s : kSettings)
        if (s.id == id) return s;
    throw std::out_of_range("no such setting");
}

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
    std::set<int> params, checks, expected;
    for (const auto& entry : ConfigUtil::config_params) params.insert(entry.first);
    for (const auto& entry : ConfigUtil::config_validators) checks.insert(entry.first);
    for (const Setting& s : kSettings) expected.insert(s.id);
    EXPECT_EQ(params, expected);
    EXPECT_EQ(checks, expected);
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(s.id);
        EXPECT_EQ(ConfigUtil::config_params.at(s.id).group, s.group);
        EXPECT_EQ(ConfigUtil::config_params.at(s.id).name, s.name);
    }
}

TEST(ParameterTable, SharedChecks) {
    using Function = bool (*)(const std::string&);
    auto target = [](int id) {
        const Function* f = ConfigUtil::config_validators.at(id).target<Function>();
        return f ? *f : nullptr;
    };
    ASSERT_NE(target(1), nullptr);
    EXPECT_EQ(target(1), target(7));
    ASSERT_NE(target(4), nullptr);
    EXPECT_EQ(target(4), target(10));
    EXPECT_EQ(target(4), target(12));
    EXPECT_NE(target(1), target(4));
}

TEST(ParameterRequests, EverySettingOnTheWire) {
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(s.id);
        EXPECT_EQ(setRequest(s.id, s.value), std::string("SetConfig|") + s.group + "|" + s.name + "|" + s.value);
        EXPECT_EQ(getRequest(s.id), std::string("GetConfig|") + s.group + "|" + s.name);
    }
}

TEST(ParameterRequests, UnknownIdsGiveTheEmptyRequest) {
    for (int id : kUnknownIds) {
        SCOPED_TRACE(id);
        EXPECT_EQ(setRequest(id, "1"), "");
        EXPECT_EQ(getRequest(id), "");
    }
    // Never set: the id a fresh request holds.
    SetConfig set(nullptr);
    set.request.setValue("1");
    EXPECT_EQ(set.request.getConfig(), -1);
    EXPECT_EQ(set.request.pullMessageToSend(), "");
    GetConfig get(nullptr);
    EXPECT_EQ(get.request.getConfig(), -1);
    EXPECT_EQ(get.request.pullMessageToSend(), "");
}

// An accepted value goes out exactly as given; a refused one gives the empty request.
struct ValueCase {
    const char* what;
    int id;
    std::string value;
    bool accepted;
};

const ValueCase kValueCases[] = {
    {"range 0", 2, "0", true},
    {"range top", 2, "20000", true},
    {"range above", 2, "20001", false},
    {"range negative", 2, "-1", false},
    {"range empty", 2, "", false},
    {"rotation top", 6, "180", true},
    {"rotation above", 6, "181", false},
    {"rotation leading blank", 6, " 180", true},
    {"rotation trailing letters", 6, "180abc", true},
    {"integer min", 1, "-2147483648", true},
    {"integer plus", 1, "+7", true},
    {"integer trailing letter", 1, "42x", true},
    {"integer hex reads 0", 1, "0x10", true},
    {"integer above max", 1, "2147483648", false},
    {"integer letters", 1, "abc", false},
    {"integer letter first", 1, "x42", false},
    {"integer empty", 1, "", false},
    {"timeout integer", 7, "42x", true},
    {"timeout letters", 7, "abc", false},
    {"boolean true", 4, "true", true},
    {"boolean false", 4, "false", true},
    {"boolean 0", 4, "0", true},
    {"boolean 1", 4, "1", true},
    {"boolean TRUE", 4, "TRUE", false},
    {"boolean True", 4, "True", false},
    {"boolean 01", 4, "01", false},
    {"boolean blank 1", 4, " 1", false},
    {"boolean yes", 4, "yes", false},
    {"hid boolean", 10, "false", true},
    {"hid TRUE", 10, "TRUE", false},
    {"shift boolean", 12, "1", true},
    {"shift yes", 12, "yes", false},
    {"format ICS", 5, "ICS", true},
    {"format ANSI", 5, "ANSI", true},
    {"format ISO", 5, "ISO", true},
    {"format ANSI_PLUS", 5, "ANSI_PLUS", true},
    {"format ISO_PLUS", 5, "ISO_PLUS", true},
    {"format iso", 5, "iso", false},
    {"format ISO blank", 5, "ISO ", false},
    {"mifare none", 8, "none", true},
    {"mifare LSB", 8, "LSB", true},
    {"mifare LSB64", 8, "LSB64", true},
    {"mifare W26", 8, "W26", true},
    {"mifare LSB24", 8, "LSB24", true},
    {"mifare LSB32", 8, "LSB32", true},
    {"mifare MSB64", 8, "MSB64", true},
    {"mifare MSB24", 8, "MSB24", true},
    {"mifare MSB32", 8, "MSB32", true},
    {"mifare MSB", 8, "MSB", false},
    {"mifare lsb", 8, "lsb", false},
    {"rfid MSB", 9, "MSB", true},
    {"rfid msb", 9, "msb", false},
    {"rfid LSB64", 9, "LSB64", false},
    {"output hex", 11, "hex", true},
    {"output dec", 11, "dec", true},
    {"output fac+id", 11, "fac+id", true},
    {"output HEX", 11, "HEX", false},
};

TEST(ParameterRequests, ValueChecks) {
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(c.what);
        const Setting& s = settingOf(c.id);
        EXPECT_EQ(ConfigUtil::config_validators.at(c.id)(c.value), c.accepted);
        const std::string expected =
            c.accepted ? std::string("SetConfig|") + s.group + "|" + s.name + "|" + c.value : std::string();
        EXPECT_EQ(setRequest(c.id, c.value), expected);
    }
}

// Text that would not travel as one field is refused, though the check passes it.
TEST(ParameterRequests, ValuesThatBreakTheLine) {
    const ValueCase cases[] = {
        {"integer with a bar", 1, "7|1", false},
        {"integer then CR", 1, "7\r", false},
        {"integer, LF, more", 7, "7\n1", false},
        {"LF before a number", 6, "\n7", false},
        {"range with a bar", 2, "5|", false},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(ConfigUtil::config_validators.at(c.id)(c.value));
        EXPECT_EQ(setRequest(c.id, c.value), "");
    }
}

TEST(ParameterReplies, SetConfigTable) {
    const struct {
        const char* what;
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
        SCOPED_TRACE(c.what);
        SetConfig t(nullptr);
        t.request.setConfig(c.id);
        t.request.setValue(c.value);
        std::string received = c.received;
        t.response.pushReceivedMessage(received);
        EXPECT_EQ(t.response.code, c.code);
        EXPECT_EQ(t.response.text, c.text);
        EXPECT_EQ(t.validateTransaction(), c.valid);
    }
}

TEST(ParameterReplies, GetConfigTable) {
    const struct {
        const char* what;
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
        SCOPED_TRACE(c.what);
        GetConfig t(nullptr);
        t.request.setConfig(c.id);
        std::string received = c.received;
        t.response.pushReceivedMessage(received);
        EXPECT_EQ(t.response.code, c.code);
        EXPECT_EQ(t.response.text, c.text);
        EXPECT_EQ(t.response.value, c.value);
        EXPECT_EQ(t.validateTransaction(), c.valid);
    }
}
