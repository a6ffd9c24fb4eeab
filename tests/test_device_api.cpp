// The device functions of the C interface, end to end against the simulated
// reader on a pseudo-terminal: identification, mode, baud rate and cancel lines.

#include <gtest/gtest.h>

#include <termios.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Answers.h"
#include "SimReader.h"
#include "capi/CApiSupport.h"
#include "dacta.h"
#include "facade/Nubo.h"
#include "fixtures/FixedPortReader.h"

using simreader::Millis;
using simreader::Reply;

namespace {

class DeviceApi : public dacta_test::FixedPortReader {};

// Outputs start pointing here so that every write shows.
char unwritten = 'x';

// A handed-out text: null for `expected` null, else a copy that goes back
// through DACTA_FreeString.
void expectText(char* got, const char* expected) {
    // A null has to be a real null, not an empty text, so this case is checked apart and nothing
    // is freed.
    if (expected == nullptr) {
        EXPECT_EQ(got, nullptr);
        return;
    }
    // Both checks have to stop the helper: building a string from null is undefined, and the
    // address of `unwritten` was never handed out by the library, so it must not go to
    // `DACTA_FreeString`.
    ASSERT_NE(got, nullptr);
    ASSERT_NE(got, &unwritten);
    EXPECT_EQ(std::string(got), expected);
    // The text belongs to the caller once handed out, and 0 confirms that the library took it
    // back.
    EXPECT_EQ(DACTA_FreeString(got), 0);
}

}  // namespace

TEST_F(DeviceApi, DeviceInfo) {
    struct Case {
        const char* name;
        Reply reply;
        int code;
        // Texts follow the parsing and not the code: "-16|A|B|C" hands out all three with the
        // error. An empty third field gives one null, but an empty second field makes all three
        // null while the code stays 0.
        const char* identity1;  // null: handed out as null
        const char* identity2;
        const char* identity3;
    };
    const Case cases[] = {
        {"example", Reply::now("0|A|B|C\r\n"), 0, "A", "B", "C"},
        {"echo first", Reply::echoThen("0|A|B|C\r\n"), 0, "A", "B", "C"},
        {"echo, result 300 ms later", Reply::echoThen("0|Orvia|123|4.5\r\n", Millis(300)), 0, "Orvia", "123", "4.5"},
        {"a fifth field is ignored", Reply::now("0|A|B|C|D\r\n"), 0, "A", "B", "C"},
        {"UTF-8 bytes unchanged", Reply::now("0|Leitor \xc3\xb3ptico|S\xc3\xa9rie \xe2\x84\x96 7|\xf0\x9f\x91\x86\r\n"),
         0, "Leitor \xc3\xb3ptico", "S\xc3\xa9rie \xe2\x84\x96 7", "\xf0\x9f\x91\x86"},
        {"spaces kept", Reply::now("0| A | B |C \r\n"), 0, " A ", " B ", "C "},
        {"empty third text: null", Reply::now("0|A|B|\r\n"), 0, "A", "B", nullptr},
        {"empty second text: nothing valid", Reply::now("0|A||C\r\n"), 0, nullptr, nullptr, nullptr},
        {"the reader's error with texts", Reply::now("-16|A|B|C\r\n"), -16, "A", "B", "C"},
        {"three fields", Reply::now("0|A|B\r\n"), -1, nullptr, nullptr, nullptr},
        {"two fields", Reply::now("0|A\r\n"), -1, nullptr, nullptr, nullptr},
        {"the code alone", Reply::now("-16\r\n"), -1, nullptr, nullptr, nullptr},
        {"code not a number", Reply::now("x|A|B|C\r\n"), -1, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.on("GetDeviceIdentification", c.reply);
        // Set again for each case, because the last one left them null or freed. Starting from a
        // non-null address, a null afterwards proves that the function wrote it.
        char *a = &unwritten, *b = &unwritten, *d = &unwritten;
        EXPECT_EQ(DACTA_GetDeviceInfo(&a, &b, &d), c.code);
        expectOneMoreRequest("GetDeviceIdentification");
        expectText(a, c.identity1);
        expectText(b, c.identity2);
        expectText(d, c.identity3);
    }
}

TEST_F(DeviceApi, DeviceInfoNullOutputsSendNothing) {
    simreader::answerDevice(sim);
    char *a = &unwritten, *b = &unwritten, *c = &unwritten;
    const struct {
        const char* name;
        char** first;
        char** second;
        char** third;
    } cases[] = {
        {"first", nullptr, &b, &c},
        {"second", &a, nullptr, &c},
        {"third", &a, &b, nullptr},
        {"all", nullptr, nullptr, nullptr},
    };
    for (const auto& n : cases) {
        SCOPED_TRACE(n.name);
        // One null among the three is enough for -3, and the check comes before anything else, so
        // the valid outputs are not even set to null.
        EXPECT_EQ(DACTA_GetDeviceInfo(n.first, n.second, n.third), -3);
    }
    EXPECT_EQ(a, &unwritten);
    EXPECT_EQ(b, &unwritten);
    EXPECT_EQ(c, &unwritten);
    EXPECT_EQ(sim.requestCount(), 0u);

    // The reader was listening all along.
    EXPECT_EQ(DACTA_GetDeviceInfo(&a, &b, &c), 0);
    expectOneMoreRequest("GetDeviceIdentification");
    expectText(a, "Orvia");
    expectText(b, "SIM-000001");
    expectText(c, "1.0.0");
}

TEST_F(DeviceApi, ModeLinesAndTheReadersCode) {
    // The mode goes out as plain decimal without a range check, and the reader decides. Its code
    // comes back as it is, while a reply that is not a single number gives -1.
    const struct {
        const char* name;
        int mode;
        const char* line;
        const char* reply;
        int code;
    } cases[] = {
        {"mode 2", 2, "SetRsxxxMode|2", "0\r\n", 0},
        {"mode 0", 0, "SetRsxxxMode|0", "0\r\n", 0},
        {"mode -1", -1, "SetRsxxxMode|-1", "-4\r\n", -4},
        {"largest", 2147483647, "SetRsxxxMode|2147483647", "-16\r\n", -16},
        {"smallest", -2147483647 - 1, "SetRsxxxMode|-2147483648", "0\r\n", 0},
        {"a notice", 1, "SetRsxxxMode|1", "2\r\n", 2},
        {"two fields", 1, "SetRsxxxMode|1", "0|1\r\n", -1},
        {"not a number", 1, "SetRsxxxMode|1", "ok\r\n", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.on("SetRsxxxMode", Reply::echoThen(c.reply));
        EXPECT_EQ(DACTA_SetRsxxxMode(c.mode), c.code);
        // Compares the whole line, since the simulator picks its answer by the keyword alone and
        // would also answer a wrong mode.
        expectOneMoreRequest(c.line);
    }
}

TEST_F(DeviceApi, BaudRateLineChangesNothingHere) {
    simreader::answerDevice(sim);
    char *a = nullptr, *b = nullptr, *c = nullptr;
    ASSERT_EQ(DACTA_GetDeviceInfo(&a, &b, &c), 0);
    expectOneMoreRequest("GetDeviceIdentification");
    // The texts are of no interest here, but each one still has to be given back.
    for (char* text : {a, b, c}) DACTA_FreeString(text);

    // Kept only to compare addresses later: if the facade had closed the channel and made a new
    // one, the pointer would differ. The facade still owns it.
    NuboLib::Comm::CommChannel* const channel = NuboLib::CApi::facade().channel.get();
    ASSERT_NE(channel, nullptr);
    // The settings before the first baud rate line, against which each round is compared.
    termios before{};
    ASSERT_EQ(tcgetattr(static_cast<int>(channel->handle), &before), 0);

    // The reader answers each line; the answer stays for the next reader of the port.
    sim.on("SetBaudRate", Reply::now("-16\r\n"));
    // Zero and a negative rate are sent like any other, so the value is not checked on this side.
    for (const int rate : {115200, 9600, 0, -1}) {
        SCOPED_TRACE(rate);
        // The result is 0 although the reader answers -16: the function reports that the line was
        // sent and does not read the reply.
        EXPECT_EQ(DACTA_SetSerialBaudrate(rate), 0);
        expectOneMoreRequest("SetBaudRate|" + std::to_string(rate));
        // The answer takes a moment to arrive. The loop polls each millisecond up to 5000 times,
        // so a missing answer fails the next check instead of hanging the test.
        for (int i = 0; i < 5000 && channel->bytesAvailable() < 5; ++i) std::this_thread::sleep_for(Millis(1));
        EXPECT_EQ(channel->bytesAvailable(), 5u);  // "-16\r\n", unread
        EXPECT_EQ(NuboLib::CApi::facade().channel.get(), channel);

        termios after{};
        ASSERT_EQ(tcgetattr(static_cast<int>(channel->handle), &after), 0);
        // Speeds and control flags must be as before: a host that changed its own rate after
        // sending the line would show here.
        EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
        EXPECT_EQ(cfgetispeed(&after), cfgetispeed(&before));
        EXPECT_EQ(after.c_cflag, before.c_cflag);

        // The next operation discards it and reads its own reply.
        ASSERT_EQ(DACTA_GetDeviceInfo(&a, &b, &c), 0);
        expectOneMoreRequest("GetDeviceIdentification");
        // Getting the identity, not -16, shows that the leftover answer was not taken for this
        // reply.
        expectText(a, "Orvia");
        for (char* text : {b, c}) DACTA_FreeString(text);
    }
}

// No answer to CancelCapture is programmed in this test, yet both calls return 0, as the function
// does not wait for one.
TEST_F(DeviceApi, CancelLineWithoutACapture) {
    EXPECT_EQ(DACTA_CancelCapture(), 0);  // connects on demand
    expectOneMoreRequest("CancelCapture");
    EXPECT_EQ(DACTA_CancelCapture(), 0);
    expectOneMoreRequest("CancelCapture");
}

TEST_F(DeviceApi, NoReaderGivesMinus8AndNullTexts) {
    // The path is set before the first call, so each function below has to try the connection
    // itself and fails with -8.
    NuboLib::Nubo::setComPort(sim.path() + "-absent");
    // On a failed connection the outputs are written as null, unlike the -3 case, where they stay
    // untouched. Starting at `unwritten` tells the two apart.
    char *a = &unwritten, *b = &unwritten, *c = &unwritten;
    EXPECT_EQ(DACTA_GetDeviceInfo(&a, &b, &c), -8);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(DACTA_SetRsxxxMode(2), -8);
    // The functions that don't read a reply still need an open port, so they report -8 too and not
    // 0.
    EXPECT_EQ(DACTA_SetSerialBaudrate(115200), -8);
    EXPECT_EQ(DACTA_CancelCapture(), -8);
    EXPECT_EQ(sim.requestCount(), 0u);
}
