// The capture commands' protocol work against the time their text takes on the wire:
// parsing a GetDedo reply of 1,000,000 pixels and building (and echo-checking) an
// ExtractTemplate request of the same size. The "wire_%" counter is the time of one
// iteration as a percentage of the text's time on the line at 4,000,000 baud, 10 bits
// per byte; it has to stay under 1 (Google Benchmark prints such inverted rates with
// an "s" after them).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "transactions/Capture.h"
#include "ReplyLines.h"
#include "utils/Utils.h"

using namespace NuboLib::Transactions;
namespace Utils = NuboLib::Utils;

namespace {

constexpr unsigned kWidth = 1000;
constexpr unsigned kHeight = 1000;

const std::vector<unsigned char>& pixels() {
    static const std::vector<unsigned char> p = [] {
        std::vector<unsigned char> v(static_cast<std::size_t>(kWidth) * kHeight);
        std::uint32_t x = 12345;
        for (unsigned char& b : v) {
            x = x * 1103515245u + 12345u;
            b = static_cast<unsigned char>(x >> 24);
        }
        return v;
    }();
    return p;
}

void report(benchmark::State& state, std::size_t wireBytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(wireBytes));
    const double wireSeconds = static_cast<double>(wireBytes) * 10.0 / 4000000.0;
    // seconds / (iterations x wireSeconds / 100)
    state.counters["wire_%"] = benchmark::Counter(
        wireSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["wire_bytes"] = static_cast<double>(wireBytes);
}

// The reply as the reader sends it: its echo of the request, then the result line.
void ParseGetDedoReply(benchmark::State& state) {
    const std::vector<unsigned char>& p = pixels();
    std::string received = "GetDedo\r\n" + simreader::imageReplyLine(0, kWidth, kHeight, p) + "\r\n";
    for (auto _ : state) {
        GetDedo t(nullptr);
        t.response.pushReceivedMessage(received);
        if (!t.validateTransaction() || t.response.code != 0) state.SkipWithError("reply not accepted");
        benchmark::DoNotOptimize(t.response.image.data());
    }
    report(state, received.size());
}
BENCHMARK(ParseGetDedoReply)->Unit(benchmark::kMillisecond);

void BuildExtractTemplateRequest(benchmark::State& state) {
    ExtractTemplate t(nullptr);
    t.request.setWidth(kWidth);
    t.request.setHeight(kHeight);
    t.request.setImage(pixels().data());
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string line = t.request.pullMessageToSend();
        size = line.size() + 1;  // the channel appends '\n'
        benchmark::DoNotOptimize(line.data());
    }
    report(state, size);
}
BENCHMARK(BuildExtractTemplateRequest)->Unit(benchmark::kMillisecond);

// The reply's parse rebuilds the request to recognise its echo: the image is encoded
// a second time. Measured against the request's time on the wire.
void ParseExtractTemplateReplyWithEcho(benchmark::State& state) {
    ExtractTemplate sent(nullptr);
    sent.request.setWidth(kWidth);
    sent.request.setHeight(kHeight);
    sent.request.setImage(pixels().data());
    const std::string line = sent.request.pullMessageToSend();
    std::string received = line + "\r\n0|55|3675219920|QUJD\r\n";
    for (auto _ : state) {
        ExtractTemplate t(nullptr);
        t.request.setWidth(kWidth);
        t.request.setHeight(kHeight);
        t.request.setImage(pixels().data());
        t.response.pushReceivedMessage(received);
        if (!t.validateTransaction() || t.response.code != 0) state.SkipWithError("reply not accepted");
        benchmark::DoNotOptimize(t.response.templateText.data());
    }
    report(state, line.size() + 1);
}
BENCHMARK(ParseExtractTemplateReplyWithEcho)->Unit(benchmark::kMillisecond);

}  // namespace
