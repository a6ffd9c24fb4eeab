// Peak heap of one DACTA_UpdateFirmware of a large file (1 MB by default), as a
// multiple of the request line it sends: once to a reader that answers at once,
// once to a reader that echoes the line first (the echo is as large as the line),
// once to a reader whose echo differs from the line in its last byte (the update
// fails). Exits with 1 when an update ends otherwise, a peak passes twice the line,
// or the wrong echo's peak passes the exact echo's by more than 10 %.
//
// The simulated reader runs in a process of its own (this program again, started
// with exec and --serve), so that only the library's allocations are counted: by
// the counting operator new below, and by a heap profiler, which does not follow
// an exec'd child by default:
//
//   heap_firmware [BYTES]
//   valgrind --tool=massif --pages-as-heap=no --massif-out-file=massif.out heap_firmware
//   ms_print massif.out

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Answers.h"
#include "HeapCount.h"
#include "ReplyLines.h"
#include "SimReader.h"
#include "dacta.h"
#include "utils/Utils.h"

namespace {

enum class Echo { None, Exact, Wrong };
const char* const kEchoNames[] = {"plain", "echo", "wrong"};

// The reader: takes the firmware when its CRC-32 matches (after echoing the line,
// exactly or wrong in its last byte), says so through `ready` once it listens, and
// stops when `done` closes.
int serve(const std::string& link, Echo echo, int ready, int done) {
    simreader::SimReader sim(link);
    simreader::answerFirmware(sim);
    if (echo != Echo::None) {
        sim.on("UpdateFirmware", simreader::Handler([echo](const std::string& line) {
                   const std::vector<std::string> f = NuboLib::Utils::string_split(line, '|');
                   const bool good = f.size() == 3 && f[2] == std::to_string(simreader::crcOf(f[1]));
                   std::string echoed = line;
                   if (echo == Echo::Wrong) echoed.back() = echoed.back() == 'x' ? 'y' : 'x';
                   return simreader::Reply::now(echoed + "\r\n" + (good ? "0\r\n" : "-7\r\n"));
               }));
    }
    const char byte = 1;
    if (::write(ready, &byte, 1) != 1) return 1;
    ::close(ready);
    char ignored;
    while (::read(done, &ignored, 1) > 0) {
    }
    return 0;
}

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// Twice the line, to the two decimals printed: the allocator's own rounding does not count.
constexpr double kMaxRatio = 2.005;
// The wrong echo's peak against the exact echo's.
constexpr double kMaxWrongEchoRatio = 1.10;

struct Measure {
    int code = -100;
    long long peak = 0;  // 0: a heap profiler's allocator took the counting one's place
};

// One update of `file` through a reader process of its own on `link`.
bool measure(const char* argv0, const std::string& link, const std::string& file, Echo echo, Measure& got) {
    int ready[2], done[2];
    if (::pipe(ready) != 0 || ::pipe(done) != 0) return false;
    ::fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(done[1], F_SETFD, FD_CLOEXEC);
    const std::string self = heapcount::selfPath(argv0);
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string readyFd = std::to_string(ready[1]), doneFd = std::to_string(done[0]);
        ::execl(self.c_str(), self.c_str(), "--serve", link.c_str(), kEchoNames[static_cast<int>(echo)],
                readyFd.c_str(), doneFd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(ready[1]);
    ::close(done[0]);
    char byte = 0;
    const bool started = child > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (started) {
        DACTA_SetSerialCommPort(link.c_str());
        const long long before = heapcount::startPeak();
        got.code = DACTA_UpdateFirmware(file.c_str());
        got.peak = heapcount::peakBytes.load() - before;
        DACTA_Terminate();
    }
    ::close(done[1]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return started;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--serve") {
        const std::string mode = argv[3];
        const Echo echo = mode == "echo" ? Echo::Exact : mode == "wrong" ? Echo::Wrong : Echo::None;
        return serve(argv[2], echo, std::atoi(argv[4]), std::atoi(argv[5]));
    }
    const std::size_t size = argc >= 2 ? std::stoul(argv[1]) : 1024 * 1024;

    const std::string link = "/tmp/heap_firmware-" + std::to_string(::getpid());
    const std::string file = link + ".bin";
    unsigned long long lineSize = 0;
    {
        const std::vector<unsigned char> bytes = simreader::pattern(size);
        if (!writeFile(file, bytes)) {
            std::fprintf(stderr, "heap_firmware: cannot write %s\n", file.c_str());
            return 1;
        }
        const std::string payload = simreader::base64Of(bytes);
        lineSize = std::string("UpdateFirmware|").size() + payload.size() + 1 +
                   std::to_string(simreader::crcOf(payload)).size();
    }
    std::printf("firmware file %zu bytes, request line %llu bytes\n", size, lineSize);

    bool allPassed = true;
    long long exactEchoPeak = 0;
    const struct {
        Echo echo;
        const char* reader;
        int code;
    } readers[] = {
        {Echo::None, "a reader answering at once", 0},
        {Echo::Exact, "a reader echoing the line", 0},
        {Echo::Wrong, "a reader echoing the line wrong in its last byte", -1},
    };
    for (const auto& r : readers) {
        Measure got;
        if (!measure(argv[0], link, file, r.echo, got)) {
            std::fprintf(stderr, "heap_firmware: the simulated reader did not start\n");
            ::unlink(file.c_str());
            return 1;
        }
        std::printf("%s: code %d\n", r.reader, got.code);
        const double ratio = static_cast<double>(got.peak) / static_cast<double>(lineSize);
        bool passed = got.code == r.code && ratio <= kMaxRatio;
        if (got.peak > 0) {
            std::printf("  peak heap during the update: %lld bytes = %.2f x the request line%s\n", got.peak, ratio,
                        ratio > kMaxRatio ? " (more than 2 x)" : "");
            if (r.echo == Echo::Exact) exactEchoPeak = got.peak;
            if (r.echo == Echo::Wrong && exactEchoPeak > 0) {
                const double toExact = static_cast<double>(got.peak) / static_cast<double>(exactEchoPeak);
                std::printf("  = %.3f x the exact echo's peak%s\n", toExact,
                            toExact > kMaxWrongEchoRatio ? " (more than 1.10 x)" : "");
                passed = passed && toExact <= kMaxWrongEchoRatio;
            }
        } else {
            std::printf("  peak heap: see the heap profiler's report\n");
        }
        allPassed = allPassed && passed;
    }
    ::unlink(file.c_str());
    return allPassed ? 0 : 1;
}
