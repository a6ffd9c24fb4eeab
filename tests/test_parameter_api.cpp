// The parameter functions of the C interface against the simulated reader on a
// pseudo-terminal: the wire lines of every setting, the value checks, the
// refusals that send nothing and what DACTA_GetParameter hands out.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Answers.h"
#include "SimReader.h"
#include "dacta.h"
#include "fixtures/FixedPortReader.h"

using simreader::Reply;

namespace {

struct Setting {
    int id;
    const char* group;
    const char* name;
    const char* value;  // one the check passes, other than what the reader ships with
};

const Setting kSettings[] = {
    {1, "bio_module", "min_var", "7"},
    {2, "bio_id", "similiarity_threshold_1ton", "0"},
    {4, "buzzer", "on", "false"},
    {5, "bio_id", "template_format", "ANSI_PLUS"},
    {6, "bio_id", "max_rotation_1ton", "90"},
    {7, "bio_module", "finger_detect_timeout", "-5"},
    {8, "mifare", "byte_order", "LSB64W26"},
    {9, "rfid", "byte_order", "LSB"},
    {10, "usb_gadget", "enter_hid", "1"},
    {11, "usb_gadget", "output_format", "fac+id"},
    {12, "rfid", "ask_area_code_shift", "true"},
};

std::string addressOf(int id) {
    for (const Setting& s : kSettings)
        if (s.id == id) return std::string(s.group) + "|" + s.name;
    return std::string();
}

char garbage = 'x';

class ParameterApi : public dacta_test::FixedPortReader {
protected:
    void SetUp() override {
        FixedPortReader::SetUp();
        simreader::answerParameter(sim);
    }

    // The reader got exactly these lines since the last look.
    void expectRequests(const std::vector<std::string>& lines) {
        const std::vector<std::string> all = sim.requests();
        ASSERT_EQ(all.size(), seen + lines.size());
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(seen), all.end()), lines);
        seen = all.size();
    }

    // Nothing went out: the next line the reader gets is a known one.
    void expectNothingSent() {
        char* value = nullptr;
        EXPECT_EQ(DACTA_GetParameter(9, &value), 0);
        DACTA_FreeString(value);
        expectRequests({"GetConfig|rfid|byte_order"});
    }

    // DACTA_GetParameter's result and text; null when it handed out none.
    std::pair<int, std::string> get(int id, bool* handedOut = nullptr) {
        char* value = &garbage;
        const int code = DACTA_GetParameter(id, &value);
        EXPECT_NE(value, &garbage) << "the output was not written";
        if (handedOut) *handedOut = value != nullptr && value != &garbage;
        std::string text = value && value != &garbage ? value : "";
        if (value != &garbage) DACTA_FreeString(value);
        return {code, text};
    }

    std::size_t seen = 0;
};

}  // namespace

TEST_F(ParameterApi, EverySettingOnTheWireAndKeptByTheReader) {
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(s.id);
        const std::string address = std::string(s.group) + "|" + s.name;
        EXPECT_EQ(DACTA_SetParameter(s.id, s.value), 0);
        bool handedOut = false;
        EXPECT_EQ(get(s.id, &handedOut), std::make_pair(0, std::string(s.value)));
        EXPECT_TRUE(handedOut);
        expectRequests({"SetConfig|" + address + "|" + s.value, "GetConfig|" + address});
    }
}

TEST_F(ParameterApi, AcceptedValuesGoOutUnchanged) {
    const struct {
        int id;
        const char* value;
    } cases[] = {
        {6, " 180"}, {6, "180abc"}, {2, "20000"}, {1, "42x"}, {1, "-2147483648"}, {1, "+7"}, {1, "0x10"},
        {4, "0"},    {5, "ISO"},    {9, "MSB"},   {11, "hex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " '" + c.value + "'");
        EXPECT_EQ(DACTA_SetParameter(c.id, c.value), 0);
        EXPECT_EQ(get(c.id), std::make_pair(0, std::string(c.value)));
        const std::string address = addressOf(c.id);
        expectRequests({"SetConfig|" + address + "|" + c.value, "GetConfig|" + address});
    }
}

TEST_F(ParameterApi, RefusedValuesAndIdsSendNothing) {
    const struct {
        const char* what;
        int id;
        const char* value;
    } cases[] = {
        {"range above", 2, "20001"},
        {"range negative", 2, "-1"},
        {"rotation above", 6, "181"},
        {"integer above max", 1, "2147483648"},
        {"integer letters", 1, "abc"},
        {"integer empty", 7, ""},
        {"boolean TRUE", 4, "TRUE"},
        {"boolean yes", 10, "yes"},
        {"boolean blank 1", 12, " 1"},
        {"format iso", 5, "iso"},
        {"format ISO blank", 5, "ISO "},
        {"rfid msb", 9, "msb"},
        {"mifare MSB", 8, "MSB"},
        {"output HEX", 11, "HEX"},
        {"integer with a bar", 1, "7|1"},
        {"integer then CR", 7, "7\r"},
        {"rotation, LF, more", 6, "9\n0"},
        {"unknown id 0", 0, "1"},
        {"unknown id 3", 3, "1"},
        {"unknown id 13", 13, "1"},
        {"unknown id -1", -1, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DACTA_SetParameter(c.id, c.value), -4);
        expectNothingSent();
    }
    for (int id : {0, 3, 13, -1}) {
        SCOPED_TRACE(id);
        bool handedOut = true;
        EXPECT_EQ(get(id, &handedOut).first, -4);
        EXPECT_FALSE(handedOut);
        expectNothingSent();
    }
}

TEST_F(ParameterApi, NullPointers) {
    EXPECT_EQ(DACTA_SetParameter(4, nullptr), -1);
    expectNothingSent();
    EXPECT_EQ(DACTA_GetParameter(4, nullptr), -3);
    expectNothingSent();
}

TEST_F(ParameterApi, SetParameterOutcomes) {
    const struct {
        const char* what;
        Reply reply;
        int code;
    } cases[] = {
        {"0", Reply::now("0\r\n"), 0},
        {"echo, then 0", Reply::echoThen("0\r\n"), 0},
        {"the reader's error", Reply::now("-19\r\n"), -19},
        {"a notice", Reply::now("2\r\n"), 2},
        {"two fields", Reply::now("0|1\r\n"), -1},
        {"not a number", Reply::now("ok\r\n"), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.on("SetConfig", c.reply);
        EXPECT_EQ(DACTA_SetParameter(4, "true"), c.code);
        expectRequests({"SetConfig|buzzer|on|true"});
    }
}

TEST_F(ParameterApi, GetParameterOutcomes) {
    const struct {
        const char* what;
        Reply reply;
        int code;
        const char* value;  // null: none handed out
    } cases[] = {
        {"code and value", Reply::now("0|ISO\r\n"), 0, "ISO"},
        {"echo, then code and value", Reply::echoThen("0|ISO\r\n"), 0, "ISO"},
        {"UTF-8 bytes pass through", Reply::now("0|\xC3\xA9t\xC3\xA9\r\n"), 0, "\xC3\xA9t\xC3\xA9"},
        {"empty value", Reply::now("0|\r\n"), 0, nullptr},
        {"a bare code", Reply::now("-4\r\n"), -1, nullptr},
        {"code not a number", Reply::now("x|ISO\r\n"), -1, nullptr},
        {"three fields", Reply::now("0|a|b\r\n"), -1, nullptr},
        {"error code with a value", Reply::now("-2|1\r\n"), -2, "1"},
        {"the echo of another request first", Reply::now("GetConfig|x|y\r\n0|ISO\r\n"), -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.on("GetConfig", c.reply);
        bool handedOut = false;
        const auto got = get(5, &handedOut);
        EXPECT_EQ(got.first, c.code);
        EXPECT_EQ(handedOut, c.value != nullptr);
        if (c.value) {
            EXPECT_EQ(got.second, c.value);
        }
        expectRequests({"GetConfig|bio_id|template_format"});
    }
}

TEST_F(ParameterApi, NoPortGivesMinusEightAndNull) {
    sim.unplug();
    bool handedOut = true;
    EXPECT_EQ(get(5, &handedOut).first, -8);
    EXPECT_FALSE(handedOut);
    EXPECT_EQ(DACTA_SetParameter(4, "true"), -8);
}
