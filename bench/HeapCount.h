#pragma once
// Counts the heap of the program that includes this (once): every operator new and
// delete goes through here, so that the bytes live now and their peak can be read.
// Include it in exactly one file of a program.

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace heapcount {

inline std::atomic<long long> liveBytes{0};
inline std::atomic<long long> peakBytes{0};

inline void counted(void* p) {
    if (p == nullptr) return;
    const long long now = liveBytes += static_cast<long long>(malloc_usable_size(p));
    long long peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}

inline void uncounted(void* p) {
    if (p != nullptr) liveBytes -= static_cast<long long>(malloc_usable_size(p));
}

// The peak from now on is measured from what is live now.
inline long long startPeak() {
    const long long before = liveBytes.load();
    peakBytes = before;
    return before;
}

// This program's own path, to start it again as the reader's process.
inline std::string selfPath(const char* argv0) {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return argv0;
    path[n] = '\0';
    return path;
}

}  // namespace heapcount

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (p == nullptr) throw std::bad_alloc();
    heapcount::counted(p);
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
    heapcount::uncounted(p);
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
