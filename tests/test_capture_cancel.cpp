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
