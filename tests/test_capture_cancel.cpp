// A capture cancelled from another thread: the cancel goes out while the capture
// waits for the reader, and the capture returns the reader's answer to it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "SimReader.h"
#include "capi/CApiSupport.h"
#include "dacta.h"
#include "fixtures/FixedPortReader.h"
#include "fixtures/GuardedCall.h"

using simreader::Handler;
using simreader::Reply;

namespace {

class CaptureCancel : public dacta_test::FixedPortReader {};

}  // namespace

TEST_F(CaptureCancel, CaptureReturnsTheReadersAnswerToTheCancel) {
    struct Case {
        const char* what;
        const char* keyword;
        std::function<int()> capture;  // hands out nothing for a cancelled capture
        const char* answer;
        std::function<int()> cancel;
    };
    auto image = [](int (*function)(unsigned char**, unsigned int*, unsigned int*)) {
        return [function] {
            unsigned char* pixels = nullptr;
            unsigned int w = 77, h = 77;
            const int code = function(&pixels, &w, &h);
            EXPECT_EQ(pixels, nullptr);
            EXPECT_EQ(w, 0u);
            EXPECT_EQ(h, 0u);
            return code;
        };
    };
    auto withTemplate = [] {
        unsigned char* pixels = nullptr;
        char* text = nullptr;
        unsigned int w = 77, h = 77;
        int quality = 77;
        const int code = DACTA_CaptureImageAndTemplate(&text, &pixels, &w, &h, &quality);
        EXPECT_EQ(pixels, nullptr);
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(w + h, 0u);
        EXPECT_EQ(quality, 0);
        return code;
    };
    const Case cases[] = {
        {"DACTA_CancelCapture", "GetDedo", image(DACTA_CaptureImage), "-20|0|0|0|\r\n", DACTA_CancelCapture},
        {"the facade's cancel", "GetDedo", image(DACTA_CaptureImage), "-20|0|0|0|\r\n",
         [] { return NuboLib::CApi::facade().cancel(); }},
        {"image and template", "GetFingerprint", withTemplate, "-20|0|0|0||0|0|\r\n", DACTA_CancelCapture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.clearRecords();
        // The reader waits for a finger until it is told to stop, then answers the capture.
        sim.on(c.keyword, Reply::silent());
        const std::string answer = c.answer;
        sim.on("CancelCapture", Handler([this, answer](const std::string&) {
                   sim.send(answer);
                   return Reply::silent();
               }));
        int result = 0;
        std::thread capture([&] { result = c.capture(); });
        ASSERT_TRUE(sim.waitForRequests(1));
        EXPECT_EQ(c.cancel(), 0);
        capture.join();
        EXPECT_EQ(result, -20);
        EXPECT_EQ(sim.requests(), (std::vector<std::string>{c.keyword, "CancelCapture"}));
    }
}

// A reader that echoes every line, the cancel and the baud line too: that echo is
// no reply to the capture, which gets the reader's answer, also when it comes late;
// nothing of the capture's reply is left for the next operation.
TEST_F(CaptureCancel, EchoOfALineSentAloneIsNoReply) {
    const struct {
        const char* what;
        const char* keyword;
        std::function<int()> line;
    } lines[] = {
        {"DACTA_CancelCapture", "CancelCapture", DACTA_CancelCapture},
        {"DACTA_SetSerialBaudrate", "SetBaudRate", [] { return DACTA_SetSerialBaudrate(115200); }},
    };
    auto capture = [] {
        unsigned char* pixels = nullptr;
        unsigned int w = 0, h = 0;
        const int code = DACTA_CaptureImage(&pixels, &w, &h);
        DACTA_FreeByteArray(pixels);
        return code;
    };
    sim.on("GetDedo", Reply::inChunks({}, true));  // the echo, then a wait for the finger
    sim.on("DeleteAll", Reply::echoThen("0\r\n"));
    for (const auto& l : lines) {
        for (const simreader::Millis late : {simreader::Millis(0), simreader::Millis(300)}) {
            SCOPED_TRACE(std::string(l.what) + ", the answer " + std::to_string(late.count()) + " ms later");
            sim.clearRecords();
            sim.on(l.keyword, Reply::inChunks({{late, "-20|0|0|0|\r\n"}}, true));
            dacta_test::GuardedCall call(capture);
            ASSERT_TRUE(sim.waitForRequests(1));
            EXPECT_EQ(l.line(), 0);
            EXPECT_EQ(call.result([this] { sim.send("-21|0|0|0|\r\n"); }, "the capture"), -20);
            EXPECT_EQ(DACTA_DeleteAllTemplates(), 0);
            ASSERT_EQ(sim.requestCount(), 3u);
            EXPECT_EQ(sim.requests()[2], "DeleteAll");
        }
    }
}
