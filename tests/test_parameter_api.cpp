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
#include "fixtures/ParameterCases.h"

using simreader::Reply;
using dacta_test::settingAddress;

namespace {

using dacta_test::scripted;

const std::string kCrLf = "\r\n";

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

    // DACTA_GetParameter's result and text; `handedOut` tells whether a text came.
    std::pair<int, std::string> get(int id, bool* handedOut = nullptr) {
        char* value = &garbage;
        const int code = DACTA_GetParameter(id, &value);
        EXPECT_NE(value, &garbage) << "the output was not written";
        const bool text = value != nullptr && value != &garbage;
        if (handedOut) *handedOut = text;
        std::string copy = text ? value : "";
        if (text) {
            EXPECT_EQ(DACTA_FreeString(value), 0);
        }
        return {code, copy};
    }

    std::size_t seen = 0;
};

}  // namespace

TEST_F(ParameterApi, EverySettingOnTheWireAndKeptByTheReader) {
    for (const auto& s : dacta_test::kSettingCases) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(DACTA_SetParameter(s.id, s.value), 0);
        bool handedOut = false;
        EXPECT_EQ(get(s.id, &handedOut), std::make_pair(0, std::string(s.value)));
        EXPECT_TRUE(handedOut);
        expectRequests({std::string("SetConfig|") + s.address + "|" + s.value, std::string("GetConfig|") + s.address});
    }
}

// Accepted values go out and come back exactly as given; refused ones send nothing.
TEST_F(ParameterApi, ValueChecks) {
    auto run = [this](const dacta_test::ValueCase& c) {
        SCOPED_TRACE(c.name);
        if (!c.sent) {
            EXPECT_EQ(DACTA_SetParameter(c.id, c.value), -4);
            expectNothingSent();
            return;
        }
        EXPECT_EQ(DACTA_SetParameter(c.id, c.value), 0);
        EXPECT_EQ(get(c.id), std::make_pair(0, std::string(c.value)));
        const std::string address = settingAddress(c.id);
        expectRequests({"SetConfig|" + address + "|" + c.value, "GetConfig|" + address});
    };
    for (const auto& c : dacta_test::kValueCases) run(c);
    for (const auto& c : dacta_test::kLineBreakingValueCases) run(c);
}

TEST_F(ParameterApi, UnknownIdsSendNothing) {
    for (int id : dacta_test::kUnknownSettingIds) {
        SCOPED_TRACE(id);
        EXPECT_EQ(DACTA_SetParameter(id, "1"), -4);
        expectNothingSent();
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
    for (const auto& c : dacta_test::kSetParameterCases) {
        SCOPED_TRACE(c.name);
        sim.on("SetConfig", scripted(c.script, c.text));
        EXPECT_EQ(DACTA_SetParameter(4, "true"), c.code);
        expectRequests({"SetConfig|buzzer|on|true"});
    }
}

TEST_F(ParameterApi, GetParameterOutcomes) {
    for (const auto& c : dacta_test::kGetParameterCases) {
        SCOPED_TRACE(c.name);
        sim.on("GetConfig", scripted(c.script, c.text));
        bool handedOut = false;
        const auto got = get(5, &handedOut);
        EXPECT_EQ(got.first, c.code);
        EXPECT_EQ(handedOut, c.value != nullptr);
        if (c.value) {
            EXPECT_EQ(got.second, c.value);
        }
        expectRequests({"GetConfig|bio_id|template_format"});
    }
    // The echo of another request before the result: no result line.
    sim.on("GetConfig", Reply::now("GetConfig|x|y\r\n0|ISO\r\n"));
    bool handedOut = true;
    EXPECT_EQ(get(5, &handedOut).first, -1);
    EXPECT_FALSE(handedOut);
}

TEST_F(ParameterApi, NoPortGivesMinusEightAndNull) {
    sim.unplug();
    bool handedOut = true;
    EXPECT_EQ(get(5, &handedOut).first, -8);
    EXPECT_FALSE(handedOut);
    EXPECT_EQ(DACTA_SetParameter(4, "true"), -8);
}
