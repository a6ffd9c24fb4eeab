// Operations from several threads while others cancel, announce a baud rate and
// ask whether the reader is attached: nothing may free or race with the channel
// an operation uses.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SimReader.h"
#include "capi/CApiSupport.h"
#include "dacta.h"
#include "facade/Nubo.h"
#include "fixtures/SysfsFixture.h"

using NuboLib::Nubo;
using simreader::Reply;
using simreader::SimReader;

TEST(FacadeThreads, OperationsWithCancelsAndPresenceQueries) {
    dacta_test::SysfsFixture sys;
    SimReader reader;
    reader.on("WaitNoFinger", Reply::echoThen("0\r\n"));
    sys.plug(dacta_test::fingerprintReader("1-1", "ttyACM0", reader.path()));
    Nubo& nubo = NuboLib::CApi::facade();
    ASSERT_EQ(nubo.waitNoFinger(), 0);  // connected and discovered before the race starts

    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 15; ++i)
                if (int r = nubo.waitNoFinger(); r != 0) {
                    ++failures;
                    ADD_FAILURE() << "waitNoFinger " << r;
                }
        });
    std::thread canceller([&] {
        int sent = 0;
        while (!done) {
            const int c = nubo.cancel(), b = nubo.SetBaudrate(115200), p = DispositivoNuboConectado();
            if (c != 0 || b != 0 || p != 0) {
                ++failures;
                ADD_FAILURE() << "cancel " << c << " baud " << b << " presence " << p;
            }
            ++sent;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_GT(sent, 0);
    });
    for (auto& w : workers) w.join();
    done = true;
    canceller.join();
    EXPECT_EQ(failures, 0);

    // Every line arrived whole: nothing interleaved.
    const std::set<std::string> known{"WaitNoFinger", "CancelCapture", "SetBaudRate|115200"};
    std::size_t operations = 0;
    for (const std::string& line : reader.requests()) {
        EXPECT_TRUE(known.count(line)) << line;
        operations += line == "WaitNoFinger";
    }
    EXPECT_EQ(operations, 46u);
    DACTA_Terminate();
}

TEST(FacadeThreads, TerminateWaitsForTheRunningOperation) {
    SimReader reader;
    reader.on("WaitNoFinger", Reply::silent());
    Nubo::setComPort(reader.path());

    std::atomic<int> result{99};
    std::thread operation([&] { result = DACTA_CaptureImage(nullptr, nullptr, nullptr) == -3
                                             ? NuboLib::CApi::facade().waitNoFinger() : -100; });
    ASSERT_TRUE(reader.waitForRequests(1));
    std::atomic<bool> terminated{false};
    std::thread terminate([&] {
        EXPECT_EQ(DACTA_Terminate(), 0);
        terminated = true;
    });
    // A cancel does not wait for the operation; it goes out on the channel in use.
    EXPECT_EQ(DACTA_CancelCapture(), 0);
    ASSERT_TRUE(reader.waitForRequests(2));
    EXPECT_FALSE(terminated);  // still waiting: the operation holds the channel
    reader.send("-20\r\n");
    operation.join();
    terminate.join();
    EXPECT_EQ(result, -20);
    EXPECT_TRUE(terminated);
    EXPECT_EQ(reader.requests(), (std::vector<std::string>{"WaitNoFinger", "CancelCapture"}));
    Nubo::setComPort("");
}
