// The factory functions of the C interface, end to end against the simulated
// reader on a pseudo-terminal: the request lines, the refusals that send nothing,
// the reader's status codes, echoes, no reader. The keys here are test keys, and a
// line that carries one is compared without being printed.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Answers.h"
#include "SimReader.h"
#include "dacta.h"
#include "facade/Nubo.h"
#include "fixtures/FactoryCases.h"
#include "fixtures/FixedPortReader.h"

using simreader::Millis;
using simreader::Reply;

namespace {

const std::string kCrLf = "\r\n";

Reply scripted(const std::string& script, const std::string& text) {
    return script == "echo" ? Reply::echoThen(text + kCrLf) : Reply::now(text + kCrLf);
}

bool carriesKey(const std::string& line) { return line.compare(0, 10, "EraseBoot|") == 0; }

class FactoryApi : public dacta_test::FixedPortReader {
protected:
    // The call sent exactly one more request, this one; null: it sent nothing at all.
    void expectSent(const char* line) {
        const std::vector<std::string> lines = sim.requests();
        if (line == nullptr) {
            EXPECT_EQ(lines.size(), sent) << "a refused call reached the reader";
            EXPECT_EQ(sim.received().size(), bytes) << "a refused call wrote to the reader";
            return;
        }
        ASSERT_EQ(lines.size(), ++sent);
        bytes = sim.received().size();
        if (carriesKey(line) || carriesKey(lines.back()))
            EXPECT_TRUE(lines.back() == line) << "the request differs: " << simreader::shownRequest(lines.back());
        else
            EXPECT_EQ(lines.back(), line);
    }

    std::size_t sent = 0;
    std::size_t bytes = 0;
};

// The four functions with arguments the reader accepts.
struct Command {
    const char* keyword;
    std::function<int()> call;
    const char* request;
};

const std::vector<Command>& commands() {
    static const std::vector<Command> all = {
        {"Gravar", [] { return DACTA_WriteSerial("123", "d"); }, "Gravar|123|d"},
        {"Calibrar", [] { return DACTA_CalibrateSensor(0, 10, 200, 300); }, "Calibrar|0|10|200|300"},
        {"FinalizarFabricacao", [] { return DACTA_FinalizeManufacturing(); }, "FinalizarFabricacao"},
        {"EraseBoot", [] { return DACTA_EraseBoot("TEST-KEY-0042"); }, "EraseBoot|TEST-KEY-0042"},
    };
    return all;
}

}  // namespace

// The cases the Windows host runs too.
TEST_F(FactoryApi, RequestLinesAndRefusals) {
    sim.otherwise(Reply::now("0" + kCrLf));
    for (const auto& c : dacta_test::kWriteSerialCases) {
        SCOPED_TRACE(std::string("DACTA_WriteSerial: ") + c.name);
        EXPECT_EQ(DACTA_WriteSerial(c.serialNumber, c.date), c.code);
        expectSent(c.request);
    }
    for (const auto& c : dacta_test::kCalibrateCases) {
        SCOPED_TRACE(std::string("DACTA_CalibrateSensor: ") + c.name);
        EXPECT_EQ(DACTA_CalibrateSensor(c.x, c.y, c.width, c.height), c.code);
        expectSent(c.request);
    }
    for (const auto& c : dacta_test::kEraseBootCases) {
        SCOPED_TRACE(std::string("DACTA_EraseBoot: ") + c.name);
        EXPECT_EQ(DACTA_EraseBoot(c.key), c.code);
        expectSent(c.request);
    }
    EXPECT_EQ(DACTA_FinalizeManufacturing(), 0);
    expectSent("FinalizarFabricacao");
}

TEST_F(FactoryApi, TheReadersStatus) {
    for (const Command& command : commands()) {
        for (const auto& c : dacta_test::kFactoryStatusCases) {
            SCOPED_TRACE(std::string(command.keyword) + ": " + c.name);
            sim.on(command.keyword, scripted(c.script, c.text));
            EXPECT_EQ(command.call(), c.code);
            expectSent(command.request);
        }
    }
}

TEST_F(FactoryApi, EchoForms) {
    const struct {
        const char* name;
        std::function<Reply(const std::string& request)> reply;
        int code;
    } cases[] = {
        {"echo, result 300 ms later", [](const std::string&) { return Reply::echoThen("-4\r\n", Millis(300)); }, -4},
        // The last piece follows at once: one sent a read interval later can arrive
        // after the next exchange dropped stale input, and land in its reply.
        {"echo and result in pieces",
         [](const std::string& r) {
             return Reply::inChunks({{Millis(0), r.substr(0, 3)}, {Millis(50), r.substr(3) + "\r"},
                                     {Millis(50), "\n0"}, {Millis(0), "\r\n"}});
         },
         0},
        {"'\\r' inside the echo",
         [](const std::string& r) { return Reply::now(r.substr(0, 2) + "\r" + r.substr(2) + "\r\n-19\r\n"); }, -19},
    };
    for (const Command& command : commands()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(command.keyword) + ": " + c.name);
            sim.on(command.keyword, c.reply(command.request));
            EXPECT_EQ(command.call(), c.code);
            expectSent(command.request);
        }
    }
}

// What the simulated reader answers when nothing is scripted.
TEST_F(FactoryApi, TheSimulatedReadersOwnAnswers) {
    simreader::answerFactory(sim);
    for (const Command& command : commands()) {
        SCOPED_TRACE(command.keyword);
        EXPECT_EQ(command.call(), 0);
        expectSent(command.request);
    }
}

TEST(FactorySimulatedReader, LogNeverShowsTheKey) {
    EXPECT_EQ(simreader::shownRequest("EraseBoot|TEST-KEY-0042").find("TEST-KEY"), std::string::npos);
    EXPECT_EQ(simreader::shownRequest("Erase\rBoot|TEST-KEY-0042\r").find("TEST-KEY"), std::string::npos);
    EXPECT_EQ(simreader::shownRequest("EraseBoot|TEST-KEY-0042").compare(0, 9, "EraseBoot"), 0);
    EXPECT_EQ(simreader::shownRequest("Gravar|123|d"), "Gravar|123|d");
    EXPECT_EQ(simreader::shownRequest("EraseBoot"), "EraseBoot");
}

TEST_F(FactoryApi, NoReaderGivesMinus8) {
    NuboLib::Nubo::setComPort(sim.path() + "-absent");
    for (const Command& command : commands()) {
        SCOPED_TRACE(command.keyword);
        EXPECT_EQ(command.call(), -8);
    }
    EXPECT_EQ(sim.requestCount(), 0u);
    EXPECT_TRUE(sim.received().empty());
}
