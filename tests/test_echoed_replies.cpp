// Replies that follow the reader's echo of the request, read through the C
// functions against the simulated reader on a pseudo-terminal: a result line cut
// by a pause right after the echo, and zero bytes after the echo.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SimReader.h"
#include "dacta.h"
#include "fixtures/FixedPortReader.h"
#include "fixtures/GuardedCall.h"

using simreader::Millis;
using simreader::Reply;

namespace {

class EchoedReplies : public dacta_test::FixedPortReader {};

// A handed-out text as the tests compare it, freed.
std::string taken(char* text) {
    if (text == nullptr) return "(null)";
    std::string copy = text;
    EXPECT_EQ(DACTA_FreeString(text), 0);
    return copy;
}

}  // namespace

// The echo comes with the first bytes of the result line in one chunk; the rest
// of the line comes after a pause. The result is the whole line's.
TEST_F(EchoedReplies, ResultLineCutByAPauseAfterTheEchoIsReadWhole) {
    struct Case {
        const char* what;
        const char* keyword;
        const char* request;
        std::string head;  // with the echo, if there is one
        std::string tail;  // 200 ms later
        std::function<std::string()> call;  // the result and the outputs, as text
        const char* expected;
    };
    const Case functions[] = {
        {"DACTA_MatchTemplates", "MatchTemplates", "MatchTemplates|QUJD|REVG", "0|9", "7\r\n",
         [] {
             int score = -1;
             const int code = DACTA_MatchTemplates("QUJD", "REVG", &score);
             return std::to_string(code) + " score " + std::to_string(score);
         },
         "0 score 97"},
        {"DACTA_GetDeviceInfo", "GetDeviceIdentification", "GetDeviceIdentification", "0|Orvia|SIM-000001|",
         "1.0.0\r\n",
         [] {
             char *a = nullptr, *b = nullptr, *c = nullptr;
             const int code = DACTA_GetDeviceInfo(&a, &b, &c);
             return std::to_string(code) + " " + taken(a) + " " + taken(b) + " " + taken(c);
         },
         "0 Orvia SIM-000001 1.0.0"},
        {"DACTA_GetTemplateIDs", "ReadBio", "ReadBio", "0|2|5|1", "2\r\n",
         [] {
             long long* ids = nullptr;
             unsigned int count = 0;
             const int code = DACTA_GetTemplateIDs(&ids, &count);
             std::string text = std::to_string(code) + " ids";
             for (unsigned int i = 0; i < count && ids != nullptr; ++i) text += " " + std::to_string(ids[i]);
             if (ids != nullptr) {
                 EXPECT_EQ(DACTA_FreeIDArray(ids), 0);
             }
             return text;
         },
         "0 ids 5 12"},
    };
    for (const bool echo : {true, false}) {  // without the echo: the control
        for (const Case& c : functions) {
            SCOPED_TRACE(std::string(c.what) + (echo ? ", echoed" : ", no echo"));
            sim.on(c.keyword, Reply::inChunks({{Millis(0), c.head}, {Millis(200), c.tail}}, echo));
            EXPECT_EQ(c.call(), c.expected);
            expectOneMoreRequest(c.request);
        }
    }
}

// A chunk cut at a zero byte that holds a line end ends the read, whatever the
// text holds by then: the echo alone gives no valid reply.
TEST_F(EchoedReplies, ZeroByteAfterTheEchoEndsTheRead) {
    const std::string zero(1, '\0');
    const struct {
        const char* what;
        Reply reply;
        int code;
    } cases[] = {
        // The line end after the zero bytes is cut off with them.
        {"zero bytes and the result, with the echo", Reply::echoThen(zero + zero + "0" + zero + "\r\n"), -1},
        {"zero bytes and the result, after the echo",
         Reply::echoThen(zero + zero + "0" + zero + "\r\n", Millis(200)), -1},
        {"a result cut at its zero byte, with the echo", Reply::echoThen("5" + zero + "\r\n"), 5},
        {"a result cut at its zero byte, after the echo", Reply::echoThen("5" + zero + "\r\n", Millis(200)), 5},
        // The echo's chunk ends the read: the result that comes later is not this
        // reply's (it stays behind, so this case comes last).
        {"zero bytes with the echo, the result later",
         Reply::inChunks({{Millis(0), zero + zero}, {Millis(200), "0" + zero + "\r\n"}}, true), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.on("DeleteAll", c.reply);
        dacta_test::GuardedCall call([] { return DACTA_DeleteAllTemplates(); });
        EXPECT_EQ(call.result([this] { sim.send("\r\n"); }, "DACTA_DeleteAllTemplates"), c.code);
        expectOneMoreRequest("DeleteAll");
    }
}

// Only the sent line itself is its echo: a first line that falls short of it by one
// character, runs past it or differs in one is a line of its own, and a reply of
// two lines whose first is not the echo gives no result.
TEST_F(EchoedReplies, LineNearlyTheEchoIsNoEcho) {
    const struct {
        const char* first;
        int code;
    } lines[] = {
        {"DeleteAll", 0},  // the control
        {"DeleteAl", -1}, {"DeleteAlll", -1}, {"DeleteAlm", -1}, {"eleteAll", -1}, {"DeleteAll|", -1},
    };
    for (const bool split : {false, true}) {
        for (const auto& l : lines) {
            SCOPED_TRACE(std::string(l.first) + (split ? ", the result later" : ", at once"));
            const std::string first = std::string(l.first) + "\r\n";
            sim.on("DeleteAll", split ? Reply::inChunks({{Millis(0), first}, {Millis(200), "0\r\n"}})
                                      : Reply::now(first + "0\r\n"));
            EXPECT_EQ(DACTA_DeleteAllTemplates(), l.code);
            expectOneMoreRequest("DeleteAll");
        }
    }
}
