// Peak heap of one DACTA_UpdateFirmware of a large file (1 MB by default), as a
// multiple of the request line it sends.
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

namespace {

// The reader: takes the firmware when its CRC-32 matches, says so through `ready`
// once it listens, and stops when `done` closes.
int serve(const std::string& link, int ready, int done) {
    simreader::SimReader sim(link);
    simreader::answerFirmware(sim);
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

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--serve")
        return serve(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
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

    int ready[2], done[2];
    if (::pipe(ready) != 0 || ::pipe(done) != 0) return 1;
    ::fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(done[1], F_SETFD, FD_CLOEXEC);
    const std::string self = heapcount::selfPath(argv[0]);
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string readyFd = std::to_string(ready[1]), doneFd = std::to_string(done[0]);
        ::execl(self.c_str(), self.c_str(), "--serve", link.c_str(), readyFd.c_str(), doneFd.c_str(),
                static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(ready[1]);
    ::close(done[0]);
    char byte = 0;
    if (child < 0 || ::read(ready[0], &byte, 1) != 1) {
        std::fprintf(stderr, "heap_firmware: the simulated reader did not start\n");
        ::unlink(file.c_str());
        return 1;
    }

    DACTA_SetSerialCommPort(link.c_str());
    const long long before = heapcount::startPeak();
    const int code = DACTA_UpdateFirmware(file.c_str());
    const long long peak = heapcount::peakBytes.load() - before;
    DACTA_Terminate();

    ::close(done[1]);
    ::waitpid(child, nullptr, 0);
    ::unlink(file.c_str());

    std::printf("firmware update: code %d, file %zu bytes\n", code, size);
    std::printf("request line: %llu bytes\n", lineSize);
    if (peak > 0)
        std::printf("peak heap during the update: %lld bytes = %.2f x the request line\n", peak,
                    static_cast<double>(peak) / static_cast<double>(lineSize));
    else  // a heap profiler's allocator took the place of the counting one
        std::printf("peak heap: see the heap profiler's report\n");
    return code == 0 ? 0 : 1;
}
