// The card operations through the facade, their only interface, against the
// simulated reader on a pseudo-terminal.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Answers.h"
#include "SimReader.h"
#include "capi/CApiSupport.h"
#include "facade/Nubo.h"
#include "fixtures/FixedPortReader.h"

using NuboLib::Nubo;
using simreader::Chunk;
using simreader::Millis;
using simreader::Reply;

namespace {

// The `sim` that the tests use comes from the base fixture, so each test can program replies and
// count the request lines that reached the reader.
class CardApi : public dacta_test::FixedPortReader {
protected:
    // A reference to the same facade object that the C interface works through, not a copy, so a
    // port set with the static `setComPort` counts for these calls too.
    Nubo& nubo = NuboLib::CApi::facade();
};

struct CardCommand {
    const char* keyword;
    // A pointer to member lets one table drive both reads through `std::invoke`, so a command
    // added to `kCards` runs through the whole reply table without new test code.
    int (Nubo::*read)(unsigned long long&);
};
const CardCommand kCards[] = {{"GetMifare", &Nubo::getMifare}, {"GetRfid", &Nubo::getASK}};

// What the caller's number holds before the call; it stays when nothing is copied.
const unsigned long long kUntouched = 0x5555555555555555ull;

}  // namespace

TEST_F(CardApi, CardNumbers) {
    struct Case {
        const char* name;
        Reply reply;
        int code;
        // The number is copied whenever the reply parses and its number is not zero, whatever the
        // code: "3|17" gives code 3 and 17, while "0|0" gives code 0 and leaves the caller's value
        // alone.
        unsigned long long number;  // kUntouched: not copied
    };
    const Case cases[] = {
        {"example", Reply::now("0|305419896\r\n"), 0, 305419896u},
        {"echo first", Reply::echoThen("0|305419896\r\n"), 0, 305419896u},
        {"echo, number 300 ms later", Reply::echoThen("0|99\r\n", Millis(300)), 0, 99u},
        {"in pieces", Reply::inChunks({{Millis(0), "0|1844674"}, {Millis(20), "4073709551615\r\n"}}), 0,
         18446744073709551615u},
        {"1", Reply::now("0|1\r\n"), 0, 1u},
        {"2^32", Reply::now("0|4294967296\r\n"), 0, 4294967296u},
        {"2^63", Reply::now("0|9223372036854775808\r\n"), 0, 9223372036854775808u},
        {"2^64 - 1", Reply::now("0|18446744073709551615\r\n"), 0, 18446744073709551615u},
        {"2^64", Reply::now("0|18446744073709551616\r\n"), -1, kUntouched},
        {"minus one", Reply::now("0|-1\r\n"), -1, kUntouched},
        {"minus 2^63", Reply::now("0|-9223372036854775808\r\n"), -1, kUntouched},
        {"no card", Reply::now("0|0\r\n"), 0, kUntouched},
        {"a notice with a number", Reply::now("3|17\r\n"), 3, 17u},
        {"the reader's error", Reply::now("-16|0\r\n"), -16, kUntouched},
        {"the code alone", Reply::now("-16\r\n"), -1, kUntouched},
        {"three fields", Reply::now("0|17|5\r\n"), -1, kUntouched},
        {"not a number", Reply::now("0|abc\r\n"), -1, kUntouched},
    };
    // Counts over both commands, because the simulator's list of requests keeps growing through
    // the test. With 17 cases per command, the first GetRfid case expects 18 lines.
    std::size_t sent = 0;
    for (const CardCommand& command : kCards) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command.keyword) + ": " + c.name);
            sim.on(command.keyword, c.reply);
            unsigned long long number = kUntouched;
            EXPECT_EQ(std::invoke(command.read, nubo, number), c.code);
            EXPECT_EQ(number, c.number);
            const std::vector<std::string> lines = sim.requests();
            // Exactly one more line per call shows that a refused reply is not answered by a
            // retry. It must be an ASSERT, since `back()` on an empty vector is undefined.
            ASSERT_EQ(lines.size(), ++sent);
            EXPECT_EQ(lines.back(), command.keyword);
        }
    }
}

TEST_F(CardApi, TheSimulatedReadersCards) {
    simreader::answerCard(sim);
    unsigned long long mifare = 0, rfid = 0;
    EXPECT_EQ(nubo.getMifare(mifare), 0);
    // This value needs 51 bits and the one below 37, so a number cut to 32 bits anywhere on the
    // way would show.
    EXPECT_EQ(mifare, 0x04A1B2C3D4E5F6ull);
    EXPECT_EQ(nubo.getASK(rfid), 0);
    EXPECT_EQ(rfid, 0x1A2B3C4D5Eull);
    EXPECT_EQ(sim.requests(), (std::vector<std::string>{"GetMifare", "GetRfid"}));
}

TEST_F(CardApi, NoReaderGivesMinus8AndLeavesTheNumber) {
    // The simulator stays up on its own path while the facade is pointed at a missing one, so the
    // request count of 0 at the end means something.
    Nubo::setComPort(sim.path() + "-absent");
    for (const CardCommand& command : kCards) {
        SCOPED_TRACE(command.keyword);
        unsigned long long number = kUntouched;
        EXPECT_EQ(std::invoke(command.read, nubo, number), -8);
        EXPECT_EQ(number, kUntouched);
    }
    EXPECT_EQ(sim.requestCount(), 0u);
}
