// The serial-port layer on Windows: overlapped file I/O on a COM port.
//
// Every read and every write runs with its own OVERLAPPED and its own manual-reset
// event, created for that one call, so a write from one thread completes while a
// read is pending on the same handle in another thread (a cancel during a capture).

#include "comm/SerialPort.h"
#include "comm/WideText.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <limits>
#include <memory>

namespace NuboLib {
namespace Comm {
namespace SerialPort {

namespace {

HANDLE toHandle(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

// Null (kNoHandle) and INVALID_HANDLE_VALUE, which Windows also takes as the current
// process, are refused here rather than handed to a comm call.
bool usable(Handle handle) {
    if (handle == kNoHandle || toHandle(handle) == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return true;
}

// Releases the call's event without losing the error of the call itself.
class Completion {
public:
    Completion() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        ZeroMemory(&overlapped_, sizeof overlapped_);
        overlapped_.hEvent = event_;
    }
    ~Completion() {
        if (event_ != nullptr) {
            const DWORD error = GetLastError();
            CloseHandle(event_);
            SetLastError(error);
        }
    }
    Completion(const Completion&) = delete;
    Completion& operator=(const Completion&) = delete;

    bool ready() const { return event_ != nullptr; }
    OVERLAPPED* overlapped() { return &overlapped_; }

    // After ReadFile/WriteFile: waits for a pending call and tells the byte count.
    bool finish(HANDLE port, BOOL started, DWORD& transferred) {
        transferred = 0;
        if (!started && GetLastError() != ERROR_IO_PENDING) return false;
        return GetOverlappedResult(port, &overlapped_, &transferred, TRUE) != FALSE;
    }

private:
    HANDLE event_;
    OVERLAPPED overlapped_;
};

DWORD clampSize(std::size_t size) {
    constexpr std::size_t most = std::numeric_limits<DWORD>::max();
    return static_cast<DWORD>(size < most ? size : most);
}

}  // namespace

Handle open(const std::string& name, unsigned long& error) {
    const std::wstring wide = Comm::widen(name);
    HANDLE port = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return kNoHandle;
    }
    error = 0;
    return reinterpret_cast<Handle>(port);
}

bool probe(Handle handle) {
    if (!usable(handle)) return false;
    DCB dcb;
    ZeroMemory(&dcb, sizeof dcb);
    dcb.DCBlength = sizeof dcb;
    return GetCommState(toHandle(handle), &dcb) != FALSE;
}

bool applyLineSettings(Handle handle, unsigned long baud) {
    if (!usable(handle)) return false;
    DCB dcb;
    ZeroMemory(&dcb, sizeof dcb);
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(toHandle(handle), &dcb)) return false;

    dcb.BaudRate = baud;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    // Field by field, so the reserved bits stay as the port reported them.
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fAbortOnError = FALSE;
    return SetCommState(toHandle(handle), &dcb) != FALSE;
}

bool setQueueSizes(Handle handle, unsigned long input, unsigned long output) {
    if (!usable(handle)) return false;
    return SetupComm(toHandle(handle), input, output) != FALSE;
}

bool setTimeouts(Handle handle) {
    if (!usable(handle)) return false;
    COMMTIMEOUTS timeouts;
    ZeroMemory(&timeouts, sizeof timeouts);
    // The first byte is awaited without limit; the read ends 50 ms after the last one.
    timeouts.ReadIntervalTimeout = 50;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = 1;
    timeouts.WriteTotalTimeoutConstant = 1;
    return SetCommTimeouts(toHandle(handle), &timeouts) != FALSE;
}

bool purge(Handle handle, bool receive, bool transmit) {
    if (!usable(handle)) return false;
    DWORD flags = 0;
    if (receive) flags |= PURGE_RXCLEAR;
    if (transmit) flags |= PURGE_TXCLEAR;
    if (flags == 0) return true;
    return PurgeComm(toHandle(handle), flags) != FALSE;
}

bool write(Handle handle, const void* data, std::size_t size, std::size_t& written) {
    written = 0;
    if (!usable(handle)) return false;
    Completion completion;
    if (!completion.ready()) return false;
    HANDLE port = toHandle(handle);
    const BOOL started = WriteFile(port, data, clampSize(size), nullptr, completion.overlapped());
    DWORD done = 0;
    if (!completion.finish(port, started, done)) return false;
    written = done;
    return true;
}

bool flush(Handle handle) {
    if (!usable(handle)) return false;
    return FlushFileBuffers(toHandle(handle)) != FALSE;
}

bool read(Handle handle, void* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    if (!usable(handle)) return false;
    Completion completion;
    if (!completion.ready()) return false;
    HANDLE port = toHandle(handle);
    const BOOL started = ReadFile(port, buffer, clampSize(size), nullptr, completion.overlapped());
    DWORD done = 0;
    if (!completion.finish(port, started, done)) return false;
    got = done;
    return true;
}

bool read(Handle handle, std::size_t size, const ReadSink& sink, std::size_t& got) {
    // ReadFile needs the whole buffer up front.
    std::unique_ptr<char[]> buffer(new char[size ? size : 1]);
    if (!read(handle, buffer.get(), size, got)) return false;
    if (got > 0) sink(buffer.get(), got);
    return true;
}

bool inputCount(Handle handle, std::size_t& count) {
    count = 0;
    if (!usable(handle)) return false;
    DWORD errors = 0;
    COMSTAT status;
    ZeroMemory(&status, sizeof status);
    if (!ClearCommError(toHandle(handle), &errors, &status)) return false;
    count = status.cbInQue;
    return true;
}

void close(Handle handle) {
    if (handle != kNoHandle && toHandle(handle) != INVALID_HANDLE_VALUE) CloseHandle(toHandle(handle));
}

unsigned long lastError() { return GetLastError(); }

}  // namespace SerialPort
}  // namespace Comm
}  // namespace NuboLib
