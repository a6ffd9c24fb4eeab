// Peak heap of one DACTA_CaptureImage of a large image (1000 x 1000 by default),
// as a multiple of the reply's size.
//
// The simulated reader runs in a process of its own (this program again, started
// with exec and --serve), so that only the library's allocations are counted: by
// the counting operator new below, and by a heap profiler, which does not follow
// an exec'd child by default:
//
//   heap_capture [WIDTH HEIGHT]
//   valgrind --tool=massif --pages-as-heap=no --massif-out-file=massif.out heap_capture
//   ms_print massif.out

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FingerprintImage.h"
#include "HeapCount.h"
#include "ReplyLines.h"
#include "SimReader.h"
#include "dacta.h"

namespace {

// The reader: answers GetDedo with one fingerprint image, tells the parent the
// reply's size through `ready`, and stops when `done` closes.
int serve(const std::string& link, unsigned width, unsigned height, int ready, int done) {
    const std::vector<unsigned char> pixels = simreader::fingerprintImage(width, height);
    const std::string reply = simreader::imageReplyLine(0, width, height, pixels) + "\r\n";
    simreader::SimReader sim(link);
    sim.on("GetDedo", simreader::Reply::now(reply));
    const unsigned long long size = reply.size();
    if (::write(ready, &size, sizeof size) != static_cast<ssize_t>(sizeof size)) return 1;
    ::close(ready);
    char byte;
    while (::read(done, &byte, 1) > 0) {
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 7 && std::string(argv[1]) == "--serve")
        return serve(argv[2], static_cast<unsigned>(std::stoul(argv[3])), static_cast<unsigned>(std::stoul(argv[4])),
                     std::atoi(argv[5]), std::atoi(argv[6]));
    const std::string width = argc >= 3 ? argv[1] : "1000";
    const std::string height = argc >= 3 ? argv[2] : "1000";

    int ready[2], done[2];
    if (::pipe(ready) != 0 || ::pipe(done) != 0) return 1;
    ::fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(done[1], F_SETFD, FD_CLOEXEC);
    const std::string link = "/tmp/heap_capture-" + std::to_string(::getpid());
    const std::string self = heapcount::selfPath(argv[0]);
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string readyFd = std::to_string(ready[1]), doneFd = std::to_string(done[0]);
        ::execl(self.c_str(), self.c_str(), "--serve", link.c_str(), width.c_str(), height.c_str(), readyFd.c_str(),
                doneFd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(ready[1]);
    ::close(done[0]);
    unsigned long long replySize = 0;
    if (child < 0 || ::read(ready[0], &replySize, sizeof replySize) != static_cast<ssize_t>(sizeof replySize)) {
        std::fprintf(stderr, "heap_capture: the simulated reader did not start\n");
        return 1;
    }

    DACTA_SetSerialCommPort(link.c_str());
    unsigned char* image = nullptr;
    unsigned int w = 0, h = 0;
    const long long before = heapcount::startPeak();
    const int code = DACTA_CaptureImage(&image, &w, &h);
    const long long peak = heapcount::peakBytes.load() - before;
    DACTA_FreeByteArray(image);
    DACTA_Terminate();

    ::close(done[1]);
    ::waitpid(child, nullptr, 0);

    std::printf("capture: code %d, %u x %u\n", code, w, h);
    std::printf("reply: %llu bytes\n", replySize);
    if (peak > 0)
        std::printf("peak heap during the capture: %lld bytes = %.2f x the reply\n", peak,
                    static_cast<double>(peak) / static_cast<double>(replySize));
    else  // a heap profiler's allocator took the place of the counting one
        std::printf("peak heap: see the heap profiler's report\n");
    return code == 0 ? 0 : 1;
}
