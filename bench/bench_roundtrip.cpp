// One WaitNoFinger round trip (purge, send, receive, parse) over a pseudo-terminal
// against the simulated reader answering at once. Every read ends only after 50 ms
// without a byte, so a round trip costs that gap plus the library's own share.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "SimReader.h"
#include "comm/CommChannel.h"
#include "transactions/Device.h"

namespace {

constexpr double kIdleGapMs = 50.0;

void WaitNoFingerRoundTrip(benchmark::State& state) {
    simreader::SimReader sim;
    sim.on("WaitNoFinger", simreader::Reply::now("0\r\n"));
    NuboLib::Comm::CommChannel channel(sim.path());
    if (!channel.openChannel()) {
        state.SkipWithError("cannot open the simulated reader");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        NuboLib::Transactions::WaitNoFinger transaction(&channel);
        const bool ok = channel.purgeCommPort() && channel.sendToChannel(transaction.request) &&
                        channel.receiveFromChannel(transaction.response) &&
                        transaction.validateTransaction() && transaction.response.code == 0;
        const auto end = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError("round trip failed");
            break;
        }
        samples.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["ratio_to_gap"] = median / kIdleGapMs;
    state.counters["own_share_ms"] = median - kIdleGapMs;
    state.counters["min_ms"] = samples.front();
    state.counters["max_ms"] = samples.back();
}

}  // namespace

BENCHMARK(WaitNoFingerRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

BENCHMARK_MAIN();
