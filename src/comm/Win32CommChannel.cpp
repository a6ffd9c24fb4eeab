#include "comm/Win32CommChannel.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "comm/ReplyText.h"
#include "comm/SerialPort.h"
#include "utils/Utils.h"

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

// What a channel remembers between its calls, kept beside it: its members are fixed.
struct Notes {
    AloneLines alone;
    // The line sendToChannel sent last, whose echo receiveFromChannel expects; wiped
    // when it goes (a line may carry a key).
    std::shared_ptr<std::string> lastSent;
};

struct NotesTable {
    std::mutex lock;
    std::map<const Win32CommChannel*, std::shared_ptr<Notes>> byChannel;
};

// Never destroyed: a channel may be destroyed after this file's statics are (the
// facade's, when the library is unloaded).
NotesTable& notesTable() {
    static NotesTable* const table = new NotesTable;
    return *table;
}

std::shared_ptr<Notes> notesOf(const Win32CommChannel* channel) {
    NotesTable& table = notesTable();
    std::lock_guard<std::mutex> lock(table.lock);
    std::shared_ptr<Notes>& notes = table.byChannel[channel];
    if (!notes) notes = std::make_shared<Notes>();
    return notes;
}

// Puts `line` in place of the line sendToChannel sent last; the one before is wiped.
void replaceLastSent(const Win32CommChannel* channel, std::string* line) {
    std::shared_ptr<std::string> sent;
    if (line != nullptr)
        sent.reset(line, [](std::string* text) {
            Utils::detail::wipe(*text);
            delete text;
        });
    const std::shared_ptr<Notes> notes = notesOf(channel);
    std::lock_guard<std::mutex> lock(notesTable().lock);
    notes->lastSent.swap(sent);
}

// The receive loop, for the road and for receiveFromChannel alike. Reads until a
// chunk holds '\n' and `filter` has seen a whole reply line, or the chunk was cut
// at a zero byte (its line end went with the cut). A chunk's bytes from its first
// zero byte on are dropped. A round that starts with more than kMaxAccumulated bytes
// counted fails, and so does a sort that would pass it. Returns whether anything
// was read.
bool readText(SerialPort::Handle handle, ReplyFilter& filter, std::string& text) {
    // The platform hands each read over in pieces, which are kept as they are: no
    // read buffer of the largest reply, no copy while the reply grows.
    Pieces kept;
    int idle = 0;
    for (;;) {
        const bool refused = filter.counted(kept) > kMaxAccumulated;
        bool cut = false;      // what follows a zero byte in the same read is dropped
        bool lineEnd = false;  // the read holds a '\n', also after a zero byte
        bool overLimit = false;
        std::size_t got = 0;
        const bool ok = SerialPort::read(
            handle, kReadBuffer,
            [&](const char* bytes, std::size_t count) {
                if (!lineEnd && std::memchr(bytes, '\n', count) != nullptr) lineEnd = true;
                if (refused || cut || overLimit) return;
                const void* zero = std::memchr(bytes, '\0', count);
                const std::size_t keep =
                    zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : count;
                cut = zero != nullptr;
                if (keep > 0 && !filter.add(bytes, keep, kept)) overLimit = true;
            },
            got);
        if (!ok || overLimit) return false;
        if (got == 0) {
            if (++idle > kMaxIdleReads) return false;
        } else {
            if (refused) return false;
            if (lineEnd && (cut || filter.replyLineComplete())) {
                if (!filter.finish(kept)) return false;
                if (kept.size() == 0 && filter.echoLines() == 0) return false;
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
    NotesTable& table = notesTable();
    std::lock_guard<std::mutex> lock(table.lock);
    table.byChannel.erase(this);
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
    const bool whole = writeLine(line);
    replaceLastSent(this, new std::string(std::move(line)));
    return whole;
}

bool Win32CommChannel::sendLine(std::string& line) {
    const bool whole = writeLine(line);
    // This line's echo is its sender's to take off: receiveFromChannel expects none.
    replaceLastSent(this, nullptr);
    return whole;
}

bool Win32CommChannel::sendLineAlone(ICommSendMessage& message) {
    std::string line = message.pullMessageToSend();
    // Known before it goes out: its echo may come while another thread reads.
    notesOf(this)->alone.add(line);
    return writeLine(line);
}

bool Win32CommChannel::writeLine(std::string& line) {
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
    const std::shared_ptr<Notes> notes = notesOf(this);
    std::shared_ptr<std::string> sent;
    {
        std::lock_guard<std::mutex> noted(notesTable().lock);
        sent.swap(notes->lastSent);  // one reply expects it
    }
    // No discard here: the caller purges before it sends, so a quick answer is kept.
    // The reply gets the whole text, its echo included; echoes of lines sent alone
    // are no part of it.
    ReplyFilter filter(sent.get(), true, &notes->alone, kMaxAccumulated);
    std::string text;
    if (!readText(handle, filter, text)) return false;
    message.pushReceivedMessage(text);
    return true;
}

bool Win32CommChannel::receiveText(const std::string& sentLine, std::string& text, int& echoLines) {
    std::lock_guard<std::mutex> lock(receiveMutex);
    const std::shared_ptr<Notes> notes = notesOf(this);
    ReplyFilter filter(&sentLine, false, &notes->alone, kMaxAccumulated);
    if (!readText(handle, filter, text)) return false;
    echoLines = filter.echoLines();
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
    ReplyFilter plain(nullptr, true, nullptr, kMaxAccumulated);
    std::string got;
    if (!readText(handle, plain, got)) return 0;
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
