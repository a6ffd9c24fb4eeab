// A cancel or a baud rate raced against a capture that still has to open the
// port: whatever the moment, the line reaches the reader, and it never waits for
// the capture's reply.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SimReader.h"
#include "dacta.h"
#include "facade/Nubo.h"
#include "fixtures/FixedPortReader.h"

using simreader::Handler;
using simreader::Reply;

namespace {

const char* const kCancelled = "-20|0|0|0|\r\n";

struct Racer {
    const char* what;
    std::function<int()> call;
    const char* line;
};

const Racer kRacers[] = {
    {"DACTA_CancelCapture", [] { return DACTA_CancelCapture(); }, "CancelCapture"},
    {"DACTA_SetSerialBaudrate", [] { return DACTA_SetSerialBaudrate(115200); }, "SetBaudRate|115200"},
};

struct Race {
    int captured = 0;
    int sent = 0;
};

int capture() {
    unsigned char* image = nullptr;
    unsigned int width = 0, height = 0;
    const int result = DACTA_CaptureImage(&image, &width, &height);
    if (image != nullptr) DACTA_FreeByteArray(image);
    return result;
}

// Both threads are running when the capture starts; the line follows it after 0 to
// 95 microseconds by the round, a sweep across the capture's opening of the port.
// `onFailure` lets a held capture end when the line did not get through.
Race race(const Racer& racer, int round, const std::function<void()>& onFailure = [] {}) {
    Race result;
    std::atomic<bool> waiting{false}, go{false};
    std::thread operation([&] {
        waiting = true;
        while (!go) {
        }
        result.captured = capture();
    });
    const auto delay = std::chrono::microseconds(round % 64 * 3 / 2);
    while (!waiting) std::this_thread::yield();
    go = true;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < delay) {
    }
    result.sent = racer.call();
    if (result.sent != 0) onFailure();
    operation.join();
    return result;
}

class DeviceThreads : public dacta_test::FixedPortReader {
protected:
    // The reader holds the capture until the racing line has arrived, then
    // answers it: a line that waited for the capture's reply would never come.
    void holdCaptureUntil(const std::string& keyword) {
        auto gate = std::make_shared<Gate>();
        gate_ = gate;
        sim.on("GetDedo", Handler([gate](const std::string&) {
                   std::lock_guard<std::mutex> hold(gate->lock);
                   gate->asked = true;
                   return gate->released ? Reply::now(kCancelled) : Reply::silent();
               }));
        sim.on(keyword, Handler([this, gate](const std::string&) {
                   release(*gate);
                   return Reply::silent();
               }));
    }

    // Lets the capture end also when the line never came.
    void releaseCapture() { release(*gate_); }

private:
    struct Gate {
        std::mutex lock;
        bool asked = false;
        bool released = false;
    };

    void release(Gate& gate) {
        std::lock_guard<std::mutex> hold(gate.lock);
        if (!gate.released && gate.asked) sim.send(kCancelled);
        gate.released = true;
    }

    std::shared_ptr<Gate> gate_;
};

}  // namespace

TEST_F(DeviceThreads, LineRacedAgainstAConnectingCaptureReachesTheReader) {
    const int rounds = 100;
    for (const Racer& racer : kRacers) {
        SCOPED_TRACE(racer.what);
        const std::string keyword = std::string(racer.line).substr(0, std::string(racer.line).find('|'));
        for (int round = 0; round < rounds; ++round) {
            DACTA_Terminate();  // the capture has to open the port first
            sim.clearRecords();
            holdCaptureUntil(keyword);
            const Race got = race(racer, round, [this] { releaseCapture(); });
            ASSERT_EQ(got.sent, 0) << "round " << round;
            ASSERT_EQ(got.captured, -20) << "round " << round;
            std::vector<std::string> lines = sim.requests();
            std::sort(lines.begin(), lines.end());
            std::vector<std::string> expected{"GetDedo", racer.line};
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(lines, expected) << "round " << round;
        }
    }
}

TEST_F(DeviceThreads, LineRacedAgainstAFailingConnectionGivesMinus8) {
    NuboLib::Nubo::setComPort(sim.path() + "-absent");
    for (const Racer& racer : kRacers) {
        SCOPED_TRACE(racer.what);
        for (int round = 0; round < 50; ++round) {
            const Race got = race(racer, round);
            ASSERT_EQ(got.sent, -8) << "round " << round;
            ASSERT_EQ(got.captured, -8) << "round " << round;
        }
    }
    EXPECT_EQ(sim.requestCount(), 0u);
}
