// Serial ports through termios. The descriptor stays non-blocking for its whole
// life: every wait is a poll, so a write can go out while another thread waits
// in a read on the same port, as the overlapped Windows port allows.

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>

#include "comm/SerialPort.h"

namespace NuboLib {
namespace Comm {
namespace SerialPort {

namespace {

// A read completes once this long passes without another byte.
constexpr int kIntervalMs = 50;

bool valid(Handle handle) {
    if (handle == kNoHandle || handle < 0) {
        errno = EBADF;
        return false;
    }
    return true;
}

int fd(Handle handle) { return static_cast<int>(handle); }

bool speedFor(unsigned long baud, speed_t& speed) {
    switch (baud) {
        case 4000000: speed = B4000000; return true;
        case 115200: speed = B115200; return true;
        default: errno = EINVAL; return false;
    }
}

// Waits for `events`; false on error. `ready` is false when the wait timed out.
bool waitFor(int descriptor, short events, int timeoutMs, bool& ready, short& revents) {
    for (;;) {
        pollfd p{descriptor, events, 0};
        const int n = ::poll(&p, 1, timeoutMs);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        ready = n > 0;
        revents = p.revents;
        if (ready && (p.revents & POLLNVAL)) {
            errno = EBADF;
            return false;
        }
        return true;
    }
}

}  // namespace

Handle open(const std::string& name, unsigned long& error) {
    const int descriptor = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        error = static_cast<unsigned long>(errno);
        return kNoHandle;
    }
    // Not shared: neither with a cooperating process (flock) nor with any other
    // opener of the tty (TIOCEXCL).
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || ::ioctl(descriptor, TIOCEXCL) != 0) {
        error = static_cast<unsigned long>(errno);
        ::close(descriptor);
        return kNoHandle;
    }
    return descriptor;
}

bool probe(Handle handle) {
    if (!valid(handle)) return false;
    termios settings{};
    return ::tcgetattr(fd(handle), &settings) == 0;
}

bool applyLineSettings(Handle handle, unsigned long baud) {
    if (!valid(handle)) return false;
    speed_t speed;
    if (!speedFor(baud, speed)) return false;
    termios settings{};
    if (::tcgetattr(fd(handle), &settings) != 0) return false;

    // Binary: no input or output processing, no echo, no signals, no XON/XOFF.
    settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                                ICRNL | IXON | IXOFF | IXANY | INPCK | IGNPAR);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // 8N1, no hardware flow control, modem lines left alone on close.
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0) return false;
    if (::tcsetattr(fd(handle), TCSANOW, &settings) != 0) return false;

    // tcsetattr succeeds when any part was applied: read the rate back.
    termios applied{};
    if (::tcgetattr(fd(handle), &applied) != 0) return false;
    if (::cfgetospeed(&applied) != speed || ::cfgetispeed(&applied) != speed) {
        errno = EINVAL;
        return false;
    }

    // DTR and RTS off. A pseudo-terminal has no modem lines and refuses the call.
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(fd(handle), TIOCMBIC, &lines) != 0 && errno != ENOTTY && errno != EINVAL) {
        return false;
    }
    return true;
}

bool setQueueSizes(Handle handle, unsigned long, unsigned long) {
    // The tty layer sizes its own buffers.
    return valid(handle);
}

bool setTimeouts(Handle handle) {
    // The read timing lives in read() below; termios cannot express it.
    return valid(handle);
}

bool purge(Handle handle, bool receive, bool transmit) {
    if (!valid(handle)) return false;
    if (!receive && !transmit) return true;
    const int which = receive && transmit ? TCIOFLUSH : (receive ? TCIFLUSH : TCOFLUSH);
    return ::tcflush(fd(handle), which) == 0;
}

bool write(Handle handle, const void* data, std::size_t size, std::size_t& written) {
    written = 0;
    if (!valid(handle)) return false;
    // Like the Windows write timeouts: 1 ms per byte plus 1 ms for the whole call.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(1 + size);
    const char* bytes = static_cast<const char*>(data);
    while (written < size) {
        const ssize_t n = ::write(fd(handle), bytes + written, size - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return true;  // timed out: report what went out
        bool ready = false;
        short revents = 0;
        if (!waitFor(fd(handle), POLLOUT, static_cast<int>(left), ready, revents)) return false;
        if (ready && (revents & (POLLHUP | POLLERR))) {
            errno = EIO;
            return false;
        }
    }
    return true;
}

bool flush(Handle handle) {
    if (!valid(handle)) return false;
    for (;;) {
        if (::tcdrain(fd(handle)) == 0) return true;
        if (errno != EINTR) return false;
    }
}

namespace {

// One read of up to `size` bytes. `room(got, fits)` tells where the next bytes go
// and how many fit there (at least one); `filled(count)` is told that `count` bytes
// were put there.
template <class Room, class Filled>
bool readLoop(Handle handle, std::size_t size, std::size_t& got, Room room, Filled filled) {
    got = 0;
    if (!valid(handle)) return false;
    if (size == 0) return true;
    // The first byte is awaited without limit; after it, 50 ms of silence ends the read.
    while (got < size) {
        const int timeout = got == 0 ? -1 : kIntervalMs;
        bool ready = false;
        short revents = 0;
        if (!waitFor(fd(handle), POLLIN, timeout, ready, revents)) return got > 0;
        if (!ready) return true;
        std::size_t fits = 0;
        char* at = room(got, fits);
        const ssize_t n = ::read(fd(handle), at, std::min(fits, size - got));
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            filled(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const bool hungUp = n == 0 || (revents & (POLLHUP | POLLERR)) != 0 ||
                            (errno != EAGAIN && errno != EWOULDBLOCK);
        if (hungUp) {
            // A hang-up fails the read; bytes already taken are still handed over,
            // and the next read fails at once.
            if (got == 0 && n == 0) errno = EIO;
            return got > 0;
        }
    }
    return true;
}

// The pieces a read is handed on in.
constexpr std::size_t kReadPiece = 65536;

}  // namespace

bool read(Handle handle, void* buffer, std::size_t size, std::size_t& got) {
    char* const bytes = static_cast<char*>(buffer);
    return readLoop(
        handle, size, got,
        [&](std::size_t sofar, std::size_t& fits) {
            fits = size - sofar;
            return bytes + sofar;
        },
        [](std::size_t) {});
}

bool read(Handle handle, std::size_t size, const ReadSink& sink, std::size_t& got) {
    const std::size_t pieceSize = std::min(size, kReadPiece);
    std::unique_ptr<char[]> piece(pieceSize ? new char[pieceSize] : nullptr);
    std::size_t held = 0;
    const bool ok = readLoop(
        handle, size, got,
        [&](std::size_t, std::size_t& fits) {
            fits = pieceSize - held;
            return piece.get() + held;
        },
        [&](std::size_t count) {
            held += count;
            if (held == pieceSize) {
                sink(piece.get(), held);
                held = 0;
            }
        });
    if (held > 0) sink(piece.get(), held);
    return ok;
}

bool inputCount(Handle handle, std::size_t& count) {
    count = 0;
    if (!valid(handle)) return false;
    int waiting = 0;
    if (::ioctl(fd(handle), TIOCINQ, &waiting) != 0) return false;
    count = waiting > 0 ? static_cast<std::size_t>(waiting) : 0;
    return true;
}

void close(Handle handle) {
    if (!valid(handle)) return;
    // Leave the tty openable for the next user; fails harmlessly once hung up.
    ::ioctl(fd(handle), TIOCNXCL);
    ::close(fd(handle));
}

unsigned long lastError() { return static_cast<unsigned long>(errno); }

}  // namespace SerialPort
}  // namespace Comm
}  // namespace NuboLib
