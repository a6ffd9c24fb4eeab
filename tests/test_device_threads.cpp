// A cancel or a baud rate issued while a capture is on its way to the reader: the
// line reaches the reader after the capture's request, on the channel the capture
// uses, and it never waits for the capture's reply. The order is the order on the
// wire, as the reader records it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SimReader.h"
#include "dacta.h"
#include "facade/Holds.h"
#include "facade/Nubo.h"
#include "fixtures/AttributeGate.h"
#include "fixtures/FixedPortReader.h"
#include "fixtures/GuardedCall.h"
#include "fixtures/SysfsFixture.h"

using dacta_test::AttributeGate;
using dacta_test::GuardedCall;
using simreader::Handler;
using simreader::Millis;
using simreader::Reply;
using simreader::SimReader;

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

// The reader's keyword for the line: up to its first '|'.
std::string keywordOf(const Racer& racer) {
    const std::string line = racer.line;
    return line.substr(0, line.find('|'));
}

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
// With a `gate` on the capture's discovery, the sweep starts when the capture is
// let through it, so the line is always issued while the capture is on its way.
// `onFailure` lets a held capture end when the line did not get through.
Race race(const Racer& racer, int round, AttributeGate* gate, const std::function<void()>& onFailure = [] {}) {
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
    if (gate != nullptr) {
        EXPECT_TRUE(gate->waitForReader()) << "the capture never reached its discovery";
        gate->open();
    }
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < delay) {
    }
    result.sent = racer.call();
    if (result.sent != 0) onFailure();
    operation.join();
    return result;
}

// The reader holds a capture until the line under test has come, then answers it:
// a line that waited for the capture's reply would never come. A line that comes
// before the capture lets it be answered at once, so that the test ends either way.
class CaptureHold {
public:
    // The reader's answers outlive the hold: they keep its state, not the hold.
    CaptureHold(SimReader& sim, const std::string& keyword) : sim_(sim), gate_(std::make_shared<Gate>()) {
        auto gate = gate_;
        sim.on("GetDedo", Handler([gate](const std::string&) {
                   std::lock_guard<std::mutex> hold(gate->lock);
                   gate->asked = true;
                   return gate->released ? Reply::now(kCancelled) : Reply::silent();
               }));
        sim.on(keyword, Handler([&sim, gate](const std::string&) {
                   release(sim, *gate);
                   return Reply::silent();
               }));
    }
    CaptureHold(const CaptureHold&) = delete;
    CaptureHold& operator=(const CaptureHold&) = delete;

    // Lets the capture end also when the line never came.
    void release() { release(sim_, *gate_); }

private:
    struct Gate {
        std::mutex lock;
        bool asked = false;
        bool released = false;
    };

    static void release(SimReader& sim, Gate& gate) {
        std::lock_guard<std::mutex> hold(gate.lock);
        if (!gate.released && gate.asked) sim.send(kCancelled);
        gate.released = true;
    }

    SimReader& sim_;
    std::shared_ptr<Gate> gate_;
};

class DeviceThreads : public dacta_test::FixedPortReader {};

// The reader found by discovery over a fake sysfs tree, its port opened before
// each test, so that a capture's readiness check runs discovery and can be held
// in it (AttributeGate).
class HeldReadinessCheck : public ::testing::Test {
protected:
    void SetUp() override {
        NuboLib::Nubo::setComPort(std::string());
        sys.plug(dacta_test::fingerprintReader("1-1", "ttyACM0", sim.path()));
        ASSERT_EQ(DACTA_Init(), 0);
    }
    void TearDown() override { DACTA_Terminate(); }

    // An attribute that discovery reads on every call, of the device plugged at `busPath`.
    std::string productOf(const std::string& busPath) const {
        return sys.root() + "/sys/bus/usb/devices/" + busPath + "/product";
    }

    struct Outcome {
        int captured = 0;
        int sent = 0;
    };

    // A capture held in its discovery by `gate`; meanwhile `racer`'s line is issued
    // from a thread of its own. A line that does not wait would reach `settle` at
    // once: up to 300 ms are left for it to, before the capture is let through (a
    // line that waits is not held to that). `hold`, when the capture reaches a
    // reader, keeps it there until the line has come.
    Outcome lineDuringHeldCheck(const Racer& racer, AttributeGate& gate, SimReader& settle, CaptureHold* hold) {
        const auto release = [hold] {
            if (hold != nullptr) hold->release();
        };
        GuardedCall captureCall(capture);
        Outcome got;
        if (!gate.waitForReader()) {
            ADD_FAILURE() << "the capture never reached its discovery";
            gate.open();
            got.captured = captureCall.result(release, "the capture");
            return got;
        }
        GuardedCall lineCall(racer.call);
        settle.waitForRequests(1, Millis(300));
        gate.open();
        got.sent = lineCall.result(release, racer.what);
        release();  // the capture ends also when the line went elsewhere
        got.captured = captureCall.result(release, "the capture");
        return got;
    }

    dacta_test::SysfsFixture sys;
    SimReader sim;
};

}  // namespace

// The capture discovers the reader and opens its port; the line is issued at a
// different moment of that in each round, and always follows the capture's request.
TEST_F(DeviceThreads, LineRacedAgainstAConnectingCaptureFollowsItsRequest) {
    dacta_test::SysfsFixture sys;
    sys.plug(dacta_test::fingerprintReader("1-1", "ttyACM0", sim.path()));
    NuboLib::Nubo::setComPort(std::string());
    const std::string product = sys.root() + "/sys/bus/usb/devices/1-1/product";
    const int rounds = 100;
    for (const Racer& racer : kRacers) {
        SCOPED_TRACE(racer.what);
        for (int round = 0; round < rounds; ++round) {
            DACTA_Terminate();  // the capture has to open the port first
            sim.clearRecords();
            CaptureHold hold(sim, keywordOf(racer));
            AttributeGate gate(product, "Orvia");
            const Race got = race(racer, round, &gate, [&hold] { hold.release(); });
            ASSERT_EQ(got.sent, 0) << "round " << round;
            ASSERT_EQ(got.captured, -20) << "round " << round;
            ASSERT_EQ(sim.requests(), (std::vector<std::string>{"GetDedo", racer.line})) << "round " << round;
        }
    }
}

// The capture is held once its request is written and before it lets a waiting
// line go. A line issued then waits: it reaches the reader only after the request,
// and only once the capture lets it go.
TEST_F(DeviceThreads, LineWaitsForTheRequestToBeWrittenAndLetGo) {
    for (const Racer& racer : kRacers) {
        SCOPED_TRACE(racer.what);
        sim.clearRecords();
        CaptureHold hold(sim, keywordOf(racer));
        std::promise<void> reached, letGo;
        std::shared_future<void> goes = letGo.get_future().share();
        std::once_flag once;
        auto release = [&] {
            std::call_once(once, [&] { letGo.set_value(); });
            hold.release();
        };
        std::atomic<bool> held{false}, waits{false};
        NuboLib::detail::holds.requestOut = [&] {
            if (held.exchange(true)) return;
            reached.set_value();
            goes.wait();
        };
        NuboLib::detail::holds.lineWaits = [&] { waits = true; };
        {
            GuardedCall captureCall(capture);
            if (reached.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready) {
                // Held: the request is on the wire, nothing else.
                EXPECT_TRUE(sim.waitForRequests(1, Millis(5000))) << "the request was not written before the hold";
                GuardedCall lineCall(racer.call);
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!waits && !lineCall.returned() && std::chrono::steady_clock::now() < limit)
                    std::this_thread::yield();
                EXPECT_TRUE(waits) << "the line did not wait for the capture";
                EXPECT_FALSE(lineCall.returned()) << "the line went before the capture let it go";
                EXPECT_EQ(sim.requests(), std::vector<std::string>{"GetDedo"});
                release();
                EXPECT_EQ(lineCall.result(release, racer.what), 0);
            } else {
                ADD_FAILURE() << "the capture never wrote its request";
            }
            release();
            EXPECT_EQ(captureCall.result(release, "the capture"), -20);
        }
        NuboLib::detail::holds = {};
        EXPECT_EQ(sim.requests(), (std::vector<std::string>{"GetDedo", racer.line}));
    }
}

TEST_F(DeviceThreads, LineRacedAgainstAFailingConnectionGivesMinus8) {
    NuboLib::Nubo::setComPort(sim.path() + "-absent");
    for (const Racer& racer : kRacers) {
        SCOPED_TRACE(racer.what);
        for (int round = 0; round < 50; ++round) {
            const Race got = race(racer, round, nullptr);
            ASSERT_EQ(got.sent, -8) << "round " << round;
            ASSERT_EQ(got.captured, -8) << "round " << round;
        }
    }
    EXPECT_EQ(sim.requestCount(), 0u);
}

// The port is open; the capture is held in the discovery of its readiness check
// when the line is issued. The line waits for the capture's request, then goes.
TEST_F(HeldReadinessCheck, LineIssuedDuringTheCapturesReadinessCheckFollowsItsRequest) {
    for (const Racer& racer : kRacers) {
        SCOPED_TRACE(racer.what);
        sim.clearRecords();
        CaptureHold hold(sim, keywordOf(racer));
        AttributeGate gate(productOf("1-1"), "Orvia");
        const Outcome got = lineDuringHeldCheck(racer, gate, sim, &hold);
        EXPECT_EQ(got.sent, 0);
        EXPECT_EQ(got.captured, -20);
        EXPECT_EQ(sim.requests(), (std::vector<std::string>{"GetDedo", racer.line}));
    }
}

// No operation runs: each line goes at once, with no reply read (the reader stays silent).
TEST_F(HeldReadinessCheck, LineWithNoOperationRunningGoesAtOnce) {
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "port open" : "port closed");
        if (!open) DACTA_Terminate();
        sim.clearRecords();
        std::vector<std::string> expected;
        for (const Racer& racer : kRacers) {
            GuardedCall call(racer.call);
            EXPECT_EQ(call.result([this] { sim.send("0\r\n"); }, racer.what), 0) << racer.what;
            expected.push_back(racer.line);
            ASSERT_TRUE(sim.waitForRequests(expected.size()));
        }
        EXPECT_EQ(sim.requests(), expected);
    }
}

// The reader was unplugged and came back on another port, while the old channel
// still reads as opened. The capture's readiness check replaces that channel; the
// line goes on the new one, after the capture's request, and never on the old one.
TEST_F(HeldReadinessCheck, AfterAnUnplugTheLineGoesOnTheNewChannel) {
    SimReader replugged;
    for (const Racer& racer : kRacers) {
        SCOPED_TRACE(racer.what);
        DACTA_Terminate();
        ASSERT_EQ(DACTA_Init(), 0);  // on the first port
        sys.unplug("1-1");
        sys.plug(dacta_test::fingerprintReader("1-2", "ttyACM1", replugged.path()));
        sim.clearRecords();
        replugged.clearRecords();
        CaptureHold hold(replugged, keywordOf(racer));
        {
            AttributeGate gate(productOf("1-2"), "Orvia");
            const Outcome got = lineDuringHeldCheck(racer, gate, sim, &hold);
            EXPECT_EQ(got.sent, 0);
            EXPECT_EQ(got.captured, -20);
        }
        EXPECT_EQ(replugged.requests(), (std::vector<std::string>{"GetDedo", racer.line}));
        EXPECT_EQ(sim.requests(), std::vector<std::string>());
        sys.unplug("1-2");
        sys.plug(dacta_test::fingerprintReader("1-1", "ttyACM0", sim.path()));
    }
}

// The reader was unplugged for good, while the old channel still reads as opened:
// the capture's readiness check finds no reader, and the line, with no channel to
// go on, gives -8 as the capture does.
TEST_F(HeldReadinessCheck, AfterAnUnplugWithNoReaderLeftTheLineGivesMinus8) {
    sys.plug(dacta_test::unrelatedDevice("1-3"));
    for (const Racer& racer : kRacers) {
        SCOPED_TRACE(racer.what);
        DACTA_Terminate();
        ASSERT_EQ(DACTA_Init(), 0);
        sys.unplug("1-1");
        sim.clearRecords();
        {
            AttributeGate gate(productOf("1-3"), "USB Optical Mouse");
            const Outcome got = lineDuringHeldCheck(racer, gate, sim, nullptr);
            EXPECT_EQ(got.sent, -8);
            EXPECT_EQ(got.captured, -8);
        }
        EXPECT_EQ(sim.requests(), std::vector<std::string>());
        sys.plug(dacta_test::fingerprintReader("1-1", "ttyACM0", sim.path()));
    }
}
