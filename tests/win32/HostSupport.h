#pragma once
// What the Windows host's checks share: counting checks, dacta.dll with every
// function the header declares, the simulated reader's control, and handing
// buffers back. Each family's checks live in a host_<family>.cpp of their own and
// register themselves with HOST_CHECKS.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dacta.h"

namespace host {


inline int passed = 0;
inline int failed = 0;
inline std::atomic<int> progress{0};  // checks made so far, for the watchdog
inline std::mutex checkLock;          // a second thread checks too, during a capture

inline void check(bool ok, const std::string& what, const std::string& detail = std::string()) {
    std::lock_guard<std::mutex> lock(checkLock);
    (ok ? passed : failed)++;
    ++progress;
    std::printf("%s %s%s%s\n", ok ? "PASS" : "FAIL", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    std::fflush(stdout);
}

// A result code against the one expected; the value is shown only when it differs.
inline void expectCode(const std::string& what, int got, int expected) {
    check(got == expected, what + ": " + std::to_string(expected), got == expected ? "" : "got " + std::to_string(got));
}

inline std::string shortened(const std::string& text) {
    return text.size() <= 80 ? text : text.substr(0, 77) + "...(" + std::to_string(text.size()) + " chars)";
}

inline std::string quoted(const char* text) { return text ? "'" + shortened(text) + "'" : std::string("null"); }

// ---------------------------------------------------------------- the DLL

// DACTA_FUNCTIONS(X): every function include/dacta.h declares, written at configure time.
#include "dacta_functions.h"

struct Dacta {
#define DACTA_FIELD(name) decltype(DACTA_##name)* name = nullptr;
    DACTA_FUNCTIONS(DACTA_FIELD)
#undef DACTA_FIELD
    decltype(DispositivoNuboConectado)* Conectado = nullptr;
};

template <class F>
F resolve(HMODULE module, const char* name) {
    const FARPROC address = GetProcAddress(module, name);
    check(address != nullptr, std::string("GetProcAddress ") + name,
          address ? std::string() : "error " + std::to_string(GetLastError()));
    F function;
    static_assert(sizeof function == sizeof address, "function pointers of one size");
    std::memcpy(&function, &address, sizeof function);
    return function;
}

// As a host would: by name from the program's folder, C names undecorated, the one
// C++ function by its mangled name.
inline HMODULE load(Dacta& dll) {
    HMODULE module = LoadLibraryW(L"dacta.dll");
    check(module != nullptr, "LoadLibraryW dacta.dll", module ? "" : "error " + std::to_string(GetLastError()));
    if (module == nullptr) return nullptr;
#define DACTA_RESOLVE(name) dll.name = resolve<decltype(dll.name)>(module, "DACTA_" #name);
    DACTA_FUNCTIONS(DACTA_RESOLVE)
#undef DACTA_RESOLVE
    dll.Conectado = resolve<decltype(dll.Conectado)>(module, "_Z24DispositivoNuboConectadov");
    return module;
}

// ---------------------------------------------------------------- the reader's control

class Reader {
public:
    bool open(const std::string& dir) {
        in_ = openFile(dir + "\\in", GENERIC_WRITE);
        out_ = openFile(dir + "\\out", GENERIC_READ);
        return in_ != INVALID_HANDLE_VALUE && out_ != INVALID_HANDLE_VALUE;
    }

    // One command, its answer line ("ok...", "error ...").
    std::string ask(const std::string& command) {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::string line = command + "\n";
        DWORD written = 0;
        if (!WriteFile(in_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
            written != line.size())
            return "error writing to the reader's control: " + std::to_string(GetLastError());
        std::size_t end;
        while ((end = buffered_.find('\n')) == std::string::npos) {
            char chunk[65536];
            DWORD got = 0;
            if (!ReadFile(out_, chunk, sizeof chunk, &got, nullptr) || got == 0)
                return "error reading the reader's control: " + std::to_string(GetLastError());
            buffered_.append(chunk, got);
        }
        std::string answer = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        return answer;
    }

    // A command that must succeed; a failure counts as a failed check.
    void run(const std::string& command) {
        const std::string answer = ask(command);
        if (answer != "ok") check(false, "reader: " + shortened(command), answer);
    }

    // Empty when the reader got exactly these request lines since the last
    // "clear", else what differs.
    std::string requestsDiffer(const std::vector<std::string>& lines) {
        const std::string count = ask("count");
        if (count != "ok " + std::to_string(lines.size()))
            return " requests at the reader: " + count + ", not " + std::to_string(lines.size()) + ";";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string got = ask("request " + std::to_string(i));
            if (got != "ok " + lines[i])
                return " request " + std::to_string(i) + ": " + shortened(got) + ", not " + shortened(lines[i]) + ";";
        }
        return std::string();
    }

    std::string request(std::size_t index) {
        const std::string got = ask("request " + std::to_string(index));
        return got.compare(0, 3, "ok ") == 0 ? got.substr(3) : std::string();
    }

private:
    static HANDLE openFile(const std::string& path, DWORD access) {
        const std::wstring wide(path.begin(), path.end());
        HANDLE file = CreateFileW(wide.c_str(), access, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            std::printf("cannot open %s: error %lu\n", path.c_str(), GetLastError());
        return file;
    }

    HANDLE in_ = INVALID_HANDLE_VALUE;
    HANDLE out_ = INVALID_HANDLE_VALUE;
    std::string buffered_;
    std::mutex mutex_;
};

// ---------------------------------------------------------------- what the checks share

// An image as handed out: the result, sizes and a copy of the bytes; the DLL's
// buffer is freed here.
struct Image {
    int code = 0;
    unsigned int width = 12345, height = 12345;  // must be written, also with 0
    bool null = true;
    std::vector<unsigned char> bytes;
};

// Every buffer handed out goes back through its free function; a failure there is
// counted and reported once at the end.
inline int buffersFreed = 0;
inline int freeFailures = 0;

template <class T>
inline void giveBack(int (*freeFunction)(T*), T* buffer) {
    if (buffer == nullptr) return;
    ++buffersFreed;
    if (freeFunction(buffer) != 0) ++freeFailures;
}

// A text output that a function must write, also with null.
inline char unwrittenMark;
inline char* const kUnwritten = &unwrittenMark;

inline std::string takeText(const Dacta& dll, char* text) {
    if (text == kUnwritten || text == nullptr) return std::string();
    std::string copy = text;
    giveBack(dll.FreeString, text);
    return copy;
}

inline Image takeImage(const Dacta& dll, int code, unsigned char* image, unsigned int width, unsigned int height) {
    Image out;
    out.code = code;
    out.width = width;
    out.height = height;
    out.null = image == nullptr;
    if (image) out.bytes.assign(image, image + static_cast<std::size_t>(width) * height);
    giveBack(dll.FreeByteArray, image);
    return out;
}

using ImageFunction = decltype(DACTA_CaptureImage)*;

inline Image capture(const Dacta& dll, ImageFunction function) {
    unsigned char* image = nullptr;
    unsigned int width = 12345, height = 12345;
    const int code = function(&image, &width, &height);
    return takeImage(dll, code, image, width, height);
}

// The expected image: `width` x `height` bytes, byte i being i mod 256 (the
// reader's "image" command and the example alike), or null with 0 x 0.
inline std::string differences(const Image& got, int code, unsigned int width, unsigned int height) {
    std::string why;
    if (got.code != code) why += " result " + std::to_string(got.code) + ", not " + std::to_string(code) + ";";
    if (got.width != width || got.height != height)
        why += " size " + std::to_string(got.width) + " x " + std::to_string(got.height) + ", not " +
               std::to_string(width) + " x " + std::to_string(height) + ";";
    const bool wantImage = width != 0 && height != 0;
    if (got.null == wantImage) why += wantImage ? " no image;" : " an image where none was due;";
    for (std::size_t i = 0; i < got.bytes.size(); ++i) {
        if (got.bytes[i] != static_cast<unsigned char>(i)) {
            why += " byte " + std::to_string(i) + " is " + std::to_string(got.bytes[i]) + ";";
            break;
        }
    }
    return why;
}

inline std::string summary(const Image& image) {
    return std::to_string(image.code) + ", " + std::to_string(image.width) + " x " + std::to_string(image.height) +
           (image.null ? ", no image" : "");
}

inline bool writePgm(const std::string& path, const Image& image) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P5\n%u %u\n255\n", image.width, image.height);
    const bool ok = std::fwrite(image.bytes.data(), 1, image.bytes.size(), file) == image.bytes.size();
    return std::fclose(file) == 0 && ok;
}

// ---------------------------------------------------------------- the families' checks

struct Context {
    std::string port;
    std::string pgm;  // where the captured fingerprint goes; empty: nowhere
};

using Checks = void (*)(const Dacta&, Reader&, const Context&);

// The checks run in the order of their rank (the frame first, unplug and cancel last).
inline std::multimap<int, std::pair<const char*, Checks>>& registry() {
    static std::multimap<int, std::pair<const char*, Checks>> all;
    return all;
}

struct Register {
    Register(int rank, const char* family, Checks checks) { registry().emplace(rank, std::make_pair(family, checks)); }
};

}  // namespace host

#define HOST_CHECKS_JOIN2(a, b) a##b
#define HOST_CHECKS_JOIN(a, b) HOST_CHECKS_JOIN2(a, b)
#define HOST_CHECKS(rank, family, function) \
    static const host::Register HOST_CHECKS_JOIN(registered_, __LINE__)(rank, family, function)
