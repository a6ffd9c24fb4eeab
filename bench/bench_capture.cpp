// The capture commands' protocol work against the time their text takes on the wire:
// parsing a GetDedo reply of 1,000,000 pixels and building (and echo-checking) an
// ExtractTemplate request of the same size. The "wire_%" counter is the time of one
// iteration as a percentage of the text's time on the line at 4,000,000 baud, 10 bits
// per byte; it has to stay under 1 (Google Benchmark prints such inverted rates with
// an "s" after them).
//
// After the benchmarks the GetDedo reply is parsed once more in a timed loop and, in
// the same run, by a few lines of Python 3 doing the same work (lines, fields,
// binascii.a2b_base64, the CRC-32 with Debian's python3-crcmod); both medians and
// their ratio are printed. Without python3-crcmod the reference is skipped.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
const std::string& getDedoReply() {
    static const std::string received = [] {
        return "GetDedo\r\n" + simreader::imageReplyLine(0, kWidth, kHeight, pixels()) + "\r\n";
    }();
    return received;
}

// One parse as the channel hands the reply over; false when it was not accepted.
bool parseGetDedo(std::string& received) {
    GetDedo t(nullptr);
    t.response.pushReceivedMessage(received);
    benchmark::DoNotOptimize(t.response.image.data());
    return t.validateTransaction() && t.response.code == 0 && t.response.height == kHeight - 20;
}

void ParseGetDedoReply(benchmark::State& state) {
    std::string received = getDedoReply();
    for (auto _ : state) {
        if (!parseGetDedo(received)) state.SkipWithError("reply not accepted");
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

constexpr int kRuns = 31;

// The same parse in Python 3: argv[1] the reply file, argv[2] the number of runs.
// Prints the median in milliseconds, or "missing" without crcmod.
const char* const kPythonParse = R"(
import binascii, statistics, sys, time
try:
    import crcmod
except ImportError:
    print('missing')
    sys.exit(0)
crc = crcmod.mkCrcFun(0x104C11DB7, initCrc=0, rev=False, xorOut=0)
def parse(data):
    lines = [l.replace(b'\r', b'') for l in data.split(b'\n')]
    if lines and lines[-1] == b'':
        lines.pop()
    line = lines[1] if len(lines) == 2 and lines[0] == b'GetDedo' else lines[0]
    f = line.split(b'|')
    code, w, h, c = int(f[0]), int(f[1]), int(f[2]), int(f[3])
    image = binascii.a2b_base64(f[4])
    if crc(f[4]) != c:
        code = -7
    elif code >= 0 and h > 300:
        h -= 20
        image = image[:w * h]
    return code, w, h, image
data = open(sys.argv[1], 'rb').read()
times = []
for _ in range(int(sys.argv[2])):
    t = time.perf_counter()
    r = parse(data)
    times.append(time.perf_counter() - t)
assert r[0] == 0 and len(r[3]) == r[1] * r[2]
print(statistics.median(times) * 1000)
)";

// Runs `python` on the script; its standard output, or "" when it could not run.
std::string runPython(const char* python, const std::string& replyFile) {
    int out[2];
    if (::pipe(out) != 0) return "";
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        const std::string runs = std::to_string(kRuns);
        ::execlp(python, python, "-c", kPythonParse, replyFile.c_str(), runs.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(out[1]);
    std::string text;
    char chunk[256];
    ssize_t n;
    while ((n = ::read(out[0], chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "";
    return text;
}

double libraryMedianMs() {
    std::string received = getDedoReply();
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!parseGetDedo(received)) return -1;
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(ms.begin(), ms.begin() + kRuns / 2, ms.end());
    return ms[kRuns / 2];
}

void compareWithPython() {
    const std::string& received = getDedoReply();
    const double library = libraryMedianMs();
    std::printf("\nGetDedo reply of %u x %u pixels (%zu bytes), median of %d parses\n", kWidth, kHeight,
                received.size(), kRuns);
    std::printf("  library:          %8.2f ms\n", library);

    char file[] = "/tmp/bench_capture-XXXXXX";
    const int fd = ::mkstemp(file);
    if (fd < 0) return;
    ::close(fd);
    std::ofstream(file, std::ios::binary) << received;
    // Debian's interpreter first: python3-crcmod installs for it.
    std::string answer;
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        answer = runPython(python, file);
        if (!answer.empty() && answer.compare(0, 7, "missing") != 0) break;
    }
    ::unlink(file);
    if (answer.compare(0, 7, "missing") == 0) {
        std::printf("  Python reference: skipped, python3-crcmod is missing (scripts/setup.sh base installs it)\n");
        return;
    }
    const double python = answer.empty() ? 0 : std::atof(answer.c_str());
    if (python <= 0) {
        std::printf("  Python reference: skipped, python3 did not run it\n");
        return;
    }
    std::printf("  Python reference: %8.2f ms\n", python);
    std::printf("  ratio:            %8.2f (Python / library; the target is 3 or more)\n", python / library);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    compareWithPython();
    return 0;
}
