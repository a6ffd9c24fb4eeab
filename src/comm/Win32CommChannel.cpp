#include "comm/Win32CommChannel.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "comm/ReplyText.h"
#include "comm/SerialPort.h"
#include "transactions/messages/ReceiveMessageBase.h"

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

// Keeps whole request lines from interleaving when two threads send on one channel
// (a cancel during a long request). One for all channels: a channel's members are
// fixed, and one process talks to one reader.
std::mutex lineWriteLock;

// The receive loop. Reads until a chunk holds '\n'; with an echo to take off, until
// a chunk holds '\n' and a line other than the echo is complete, or the chunk was cut
// at a zero byte (its line end went with the cut). A chunk's bytes from its first zero
// byte on are dropped. More than kMaxAccumulated bytes kept without an end fail.
// Returns whether anything was read; `echoLines` tells how many echo lines went.
bool readText(SerialPort::Handle handle, const std::string* echo, std::string& text, int& echoLines) {
    // The platform hands each read over in pieces, which are kept as they are: no
    // read buffer of the largest reply, no copy while the reply grows.
    Pieces kept;
    EchoFilter filter(echo);
    int idle = 0;
    for (;;) {
        const bool refused = kept.size() > kMaxAccumulated;
        bool cut = false;      // what follows a zero byte in the same read is dropped
        bool lineEnd = false;  // the read holds a '\n', also after a zero byte
        std::size_t got = 0;
        const bool ok = SerialPort::read(
            handle, kReadBuffer,
            [&](const char* bytes, std::size_t count) {
                if (!lineEnd && std::memchr(bytes, '\n', count) != nullptr) lineEnd = true;
                if (refused || cut) return;
                const void* zero = std::memchr(bytes, '\0', count);
                const std::size_t keep =
                    zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : count;
                cut = zero != nullptr;
                if (keep > 0) filter.add(bytes, keep, kept);
            },
            got);
        if (!ok) return false;
        if (got == 0) {
            if (++idle > kMaxIdleReads) return false;
        } else {
            if (refused) return false;
            if (lineEnd && (!filter.active() || cut || kept.holdsLineEnd())) {
                filter.finish(kept);
                echoLines = filter.lines();
                if (kept.size() == 0 && echoLines == 0) return false;
                kept.moveInto(text);
                return true;
            }
            idle = 1;
        }
        std::this_thread::sleep_for(kRoundPause);
    }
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
    std::string line = message.pullMessageToSend();
    return sendLine(line);
}

bool Win32CommChannel::sendLine(std::string& line) {
    line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
    line.push_back('\n');
    bool whole;
    {
        std::lock_guard<std::mutex> lock(lineWriteLock);
        whole = write(line) == line.size();
    }
    line.pop_back();
    return whole;
}

bool Win32CommChannel::receiveFromChannel(ICommReceiveMessage& message) {
    std::lock_guard<std::mutex> lock(receiveMutex);
    // No discard here: the caller purges before it sends, so a quick answer is kept.
    std::string text;
    int echoLines = 0;
    if (!readText(handle, nullptr, text, echoLines)) return false;
    message.pushReceivedMessage(text);
    return true;
}

bool Win32CommChannel::receiveReply(Transactions::Messages::ReceiveMessageBase& reply,
                                    const std::string& sentLine) {
    std::lock_guard<std::mutex> lock(receiveMutex);
    std::string text;
    int echoLines = 0;
    if (!readText(handle, &sentLine, text, echoLines)) return false;
    // The text is not needed here any more: the reply may keep it as its result line.
    reply.takeText(std::move(text), echoLines);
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

int Win32CommChannel::read(std::string& text) {
    int echoLines = 0;
    std::string got;
    if (!readText(handle, nullptr, got, echoLines)) return 0;
    text = std::move(got);
    return static_cast<int>(text.size());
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
