#include "comm/Win32CommChannel.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace NuboLib {
namespace Comm {

ICommChannel::~ICommChannel() = default;

namespace {

constexpr unsigned long kFastBaud = 4000000;
constexpr unsigned long kSlowBaud = 115200;
constexpr unsigned long kQueueSize = 131072;
constexpr std::size_t kLineChunk = 16384;
constexpr std::size_t kByteChunk = 4095;
constexpr std::size_t kReadBuffer = 2097152;
// A chunk is refused once this much has accumulated without a line end.
constexpr std::size_t kMaxAccumulated = 2097151;
constexpr int kMaxIdleReads = 99;
constexpr auto kRoundPause = std::chrono::milliseconds(10);

// The text read so far, in the pieces it came in: nothing is copied while it grows,
// and once it is complete it is gathered into one string of its exact size.
class Pieces {
public:
    void add(const char* bytes, std::size_t count) {
        pieces_.emplace_back(bytes, count);
        size_ += count;
    }
    std::size_t size() const { return size_; }
    bool endsLine() const { return size_ > 0 && pieces_.back().back() == '\n'; }
    const std::vector<std::string>& pieces() const { return pieces_; }

    // Hands the whole text over; each piece is released as soon as it is copied.
    void moveInto(std::string& text) {
        if (pieces_.size() == 1) {
            text = std::move(pieces_.front());
        } else {
            std::string whole;
            whole.reserve(size_);
            for (std::string& piece : pieces_) {
                whole += piece;
                std::string().swap(piece);
            }
            text = std::move(whole);
        }
        pieces_.clear();
        size_ = 0;
    }

private:
    std::vector<std::string> pieces_;
    std::size_t size_ = 0;
};

// True when `text` is one or more complete lines, each equal to `echo` once its
// '\r' are removed.
bool onlyEchoLines(const Pieces& text, const std::string& echo) {
    std::size_t at = 0;       // characters of the echo matched in the current line
    std::size_t inLine = 0;   // characters since the last '\n'
    bool anyLine = false;
    for (const std::string& piece : text.pieces()) {
        for (const char c : piece) {
            if (c == '\n') {
                if (at != echo.size()) return false;
                at = 0;
                inLine = 0;
                anyLine = true;
                continue;
            }
            ++inLine;
            if (c == '\r') continue;
            if (at >= echo.size() || c != echo[at]) return false;
            ++at;
        }
    }
    return anyLine && inLine == 0;
}

}  // namespace

Win32CommChannel::Win32CommChannel(const std::string& port) : portName(port) {}

Win32CommChannel::~Win32CommChannel() {
    // Also when the reader is gone: a handle kept open keeps the port busy.
    if (handle != SerialPort::kNoHandle) SerialPort::close(handle);
    handle = SerialPort::kNoHandle;
    opened = false;
}

bool Win32CommChannel::openChannel() {
    if (opened) return false;
    unsigned long error = 0;
    SerialPort::Handle port = SerialPort::open(portName, error);
    if (port == SerialPort::kNoHandle) {
        std::cerr << "CreateFile failed with error: " << error << std::endl;
        return false;
    }
    bool ready = SerialPort::applyLineSettings(port, kFastBaud) ||
                 SerialPort::applyLineSettings(port, kSlowBaud);
    if (ready) {
        SerialPort::setQueueSizes(port, kQueueSize, kQueueSize);  // a refusal does not matter
        ready = SerialPort::probe(port) && SerialPort::setTimeouts(port) &&
                SerialPort::purge(port, true, true);
    }
    if (!ready) {
        SerialPort::close(port);
        return false;
    }
    handle = port;
    opened = true;
    return true;
}

bool Win32CommChannel::closeChannel() {
    if (!opened) return false;
    // Closed whether or not the reader is still there, so the port can be opened again.
    if (handle != SerialPort::kNoHandle) SerialPort::close(handle);
    handle = SerialPort::kNoHandle;
    opened = false;
    return true;
}

bool Win32CommChannel::isChannelOpened() const { return SerialPort::probe(handle); }

bool Win32CommChannel::sendToChannel(ICommSendMessage& message) {
    return sendLine(message.pullMessageToSend());
}

bool Win32CommChannel::sendLine(std::string line) {
    line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
    line.push_back('\n');
    std::lock_guard<std::mutex> lock(writeMutex);
    return write(line) == line.size();
}

bool Win32CommChannel::receiveFromChannel(ICommReceiveMessage& message) {
    std::lock_guard<std::mutex> lock(receiveMutex);
    // No discard here: the caller purges before it sends, so a quick answer is kept.
    std::string text;
    if (read(text, &message) <= 0) return false;
    // The text is not needed here any more: the reply may keep it as its result line.
    message.takeReceivedMessage(std::move(text));
    return true;
}

std::size_t Win32CommChannel::write(const std::string& data) {
    return writeChunks(data.data(), data.size(), kLineChunk, false);
}

std::size_t Win32CommChannel::writeChunks(const void* data, std::size_t size, std::size_t chunkSize,
                                          bool reportFailure) {
    const char* bytes = static_cast<const char*>(data);
    std::size_t total = 0;
    while (total < size) {
        const std::size_t chunk = std::min(chunkSize, size - total);
        std::size_t written = 0;
        if (!SerialPort::write(handle, bytes + total, chunk, written)) {
            if (reportFailure) std::cout << "Error: " << SerialPort::lastError() << std::endl;
            break;
        }
        SerialPort::flush(handle);
        if (written == 0) break;
        total += written;  // a partial chunk goes on from its first unwritten byte
    }
    return total;
}

int Win32CommChannel::read(std::string& text) { return read(text, nullptr); }

int Win32CommChannel::read(std::string& text, ICommReceiveMessage* echoOf) {
    // The platform hands each read over in pieces, which are kept as they are: no
    // read buffer of the largest reply, no copy while the reply grows.
    Pieces accumulated;
    const std::string* echo = nullptr;  // the message's own, never copied
    int idle = 0;
    for (;;) {
        const bool refused = accumulated.size() > kMaxAccumulated;
        bool zeroSeen = false;  // what follows a zero byte in the same read is dropped
        bool lineEnd = false;   // the read holds a '\n', also after a zero byte
        std::size_t got = 0;
        const bool ok = SerialPort::read(
            handle, kReadBuffer,
            [&](const char* bytes, std::size_t count) {
                if (!lineEnd && std::memchr(bytes, '\n', count) != nullptr) lineEnd = true;
                if (refused || zeroSeen) return;
                const void* zero = std::memchr(bytes, '\0', count);
                const std::size_t keep =
                    zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : count;
                zeroSeen = zero != nullptr;
                if (keep > 0) accumulated.add(bytes, keep);
            },
            got);
        if (!ok) return 0;
        if (got == 0) {
            if (++idle > kMaxIdleReads) return 0;
        } else {
            if (refused) return 0;
            if (lineEnd) {
                // A reader may echo the request at once and send its result much later:
                // while only the echo has come, go on reading. Building the echo can be
                // costly, so only when the text so far ends a line.
                bool onlyEcho = false;
                if (echoOf && accumulated.endsLine()) {
                    if (echo == nullptr) echo = &echoOf->expectedEcho();
                    onlyEcho = !echo->empty() && onlyEchoLines(accumulated, *echo);
                }
                if (!onlyEcho) {
                    accumulated.moveInto(text);
                    return static_cast<int>(text.size());
                }
            }
            idle = 1;
        }
        std::this_thread::sleep_for(kRoundPause);
    }
}

int Win32CommChannel::clearRxBytes() {
    // Reads only what is waiting, so an empty queue never blocks.
    unsigned char discard[kByteChunk];
    for (;;) {
        const unsigned int waiting = bytesAvailable();
        if (waiting == 0) return 0;
        const int got = read(discard, static_cast<int>(std::min<std::size_t>(waiting, kByteChunk)));
        if (got <= 0) return 0;
    }
}

bool Win32CommChannel::purgeCommPort() { return SerialPort::purge(handle, true, false); }

unsigned int Win32CommChannel::bytesAvailable() {
    std::size_t count = 0;
    if (!SerialPort::inputCount(handle, count)) return 0;
    return static_cast<unsigned int>(std::min<std::size_t>(count, 0xFFFFFFFFu));
}

bool Win32CommChannel::flushCommPort() { return SerialPort::flush(handle); }

int Win32CommChannel::read(unsigned char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    const std::size_t wanted = std::min(static_cast<std::size_t>(size), kByteChunk);
    std::size_t got = 0;
    if (!SerialPort::read(handle, buffer, wanted, got)) return 0;
    return static_cast<int>(got);
}

int Win32CommChannel::write(const unsigned char* data, int size) {
    if (data == nullptr || size <= 0) return 0;
    return static_cast<int>(writeChunks(data, static_cast<std::size_t>(size), kByteChunk, true));
}

}  // namespace Comm
}  // namespace NuboLib
