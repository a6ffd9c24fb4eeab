// Drives the Win32 serial-port layer the way the channel does, against
// tests/win32/pty_peer.py behind a COM name under wine:
//   serial_probe <port>      e.g. COM5 or \\.\COM10
// Checks: opening and set-up as openChannel does, a write that completes while a
// read is pending in another thread, discarding of stale input, an unplug (the
// pending read and the live probe fail) and opening the port again once it is back.
// Prints one line per check and "N passed, N failed"; exits 0 only if all passed.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "comm/SerialPort.h"

namespace sp = NuboLib::Comm::SerialPort;

namespace {

int passed = 0;
int failed = 0;

void check(bool ok, const std::string& what, const std::string& detail = std::string()) {
    (ok ? passed : failed)++;
    std::printf("%s %s%s%s\n", ok ? "PASS" : "FAIL", what.c_str(), detail.empty() ? "" : ": ",
                detail.c_str());
    std::fflush(stdout);
}

std::string shown(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c < 32 || c > 126) { char hex[8]; std::snprintf(hex, sizeof hex, "\\x%02x", c); out += hex; }
        else out += static_cast<char>(c);
    }
    return "'" + out + "'";
}

std::string number(unsigned long value) { return std::to_string(value); }

// As the channel's receive loop: reads until a chunk holds '\n'. False on a failed
// read (error in `error`) or 100 reads in a row without data.
bool readLine(sp::Handle port, std::string& text, unsigned long& error) {
    std::vector<char> buffer(2097152);  // as large as the channel's
    int idle = 0;
    for (;;) {
        std::size_t got = 0;
        if (!sp::read(port, buffer.data(), buffer.size(), got)) {
            error = sp::lastError();
            return false;
        }
        if (got == 0) {
            if (++idle > 99) return false;
        } else {
            text.append(buffer.data(), got);
            if (text.find('\n') != std::string::npos) return true;
            idle = 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// As the channel's write: chunks of at most 16,384 bytes, each flushed.
bool writeAll(sp::Handle port, const std::string& text) {
    std::size_t total = 0;
    while (total < text.size()) {
        const std::size_t chunk = std::min<std::size_t>(16384, text.size() - total);
        std::size_t written = 0;
        if (!sp::write(port, text.data() + total, chunk, written) || written == 0 || !sp::flush(port))
            return false;
        total += written;
    }
    return true;
}

// openChannel's steps 2 to 7.
sp::Handle openAsChannel(const std::string& name, unsigned long& baud, unsigned long& error) {
    sp::Handle port = sp::open(name, error);
    if (port == sp::kNoHandle) return port;
    baud = 4000000;
    bool ok = sp::applyLineSettings(port, baud);
    if (!ok) {
        baud = 115200;
        ok = sp::applyLineSettings(port, baud);
    }
    if (ok) {
        sp::setQueueSizes(port, 131072, 131072);
        ok = sp::probe(port) && sp::setTimeouts(port) && sp::purge(port, true, true);
    }
    if (!ok) {
        error = sp::lastError();
        sp::close(port);
        return sp::kNoHandle;
    }
    return port;
}

// The request goes out while another thread already waits in its read: the
// reader answers only after the request, so this finishes only if the write is
// not held up by the pending read.
void exchangeWhileReading(sp::Handle port, const std::string& label) {
    std::string reply;
    unsigned long error = 0;
    std::atomic<bool> readOk{false};
    std::thread reader([&] { readOk = readLine(port, reply, error); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the read get pending
    const bool wrote = writeAll(port, "WaitNoFinger\n");
    check(wrote, label + ": write completes while a read is pending");
    reader.join();
    check(readOk && reply == "0\r\n", label + ": reply", readOk ? shown(reply) : "read failed, error " + number(error));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: serial_probe <port>\n");
        return 2;
    }
    const std::string name = argv[1];

    unsigned long error = 0;
    sp::Handle missing = sp::open("COM99", error);
    check(missing == sp::kNoHandle && error != 0, "a missing port fails to open", "error " + number(error));

    unsigned long baud = 0;
    sp::Handle port = openAsChannel(name, baud, error);
    check(port != sp::kNoHandle, "open and set up " + name,
          port != sp::kNoHandle ? "baud " + number(baud) : "error " + number(error));
    if (port == sp::kNoHandle) {
        std::printf("%d passed, %d failed\n", passed, failed);
        return 1;
    }
    check(sp::probe(port), "live probe on the open port");
    {
        // Not a check: Windows refuses a second open of an unshared port, wine does not.
        unsigned long again = 0;
        sp::Handle second = sp::open(name, again);
        std::printf("info: a second open of the open port %s (error %lu)\n",
                    second != sp::kNoHandle ? "succeeds" : "fails", again);
        sp::close(second);
    }

    exchangeWhileReading(port, "first exchange");

    // Stale input: an answer that arrives before a receive starts is discarded.
    check(writeAll(port, "Stale\n"), "write the stale request");
    std::size_t waiting = 0;
    for (int i = 0; i < 250 && waiting == 0; ++i) {
        if (!sp::inputCount(port, waiting)) break;
        if (waiting == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    check(waiting > 0, "input count sees the stale answer", number(waiting) + " bytes");
    check(sp::purge(port, true, false), "discard the receive queue");
    const bool counted = sp::inputCount(port, waiting);
    check(counted && waiting == 0, "nothing left after the discard", number(waiting) + " bytes");
    exchangeWhileReading(port, "exchange after the discard");

    // A reply in three pieces with pauses longer than the 50 ms interval timeout.
    {
        check(writeAll(port, "Chunks\n"), "write the chunks request");
        std::string all, pieces;
        std::vector<char> buffer(4096);
        for (int i = 0; i < 10 && all.size() < 17; ++i) {
            std::size_t got = 0;
            if (!sp::read(port, buffer.data(), buffer.size(), got)) break;
            all.append(buffer.data(), got);
            pieces += (pieces.empty() ? "" : " ") + shown(std::string(buffer.data(), got));
        }
        std::printf("info: the reads brought %s\n", pieces.c_str());
        check(all == "WaitNoFinger\r\n0\r\n", "a reply in pieces arrives whole", shown(all));
    }

    // A long reply (an image's size) and a long request (a firmware's).
    {
        std::string reply;
        unsigned long readError = 0;
        const bool wrote = writeAll(port, "Big\n");
        const bool got = readLine(port, reply, readError);
        check(wrote && got && reply == std::string(300000, 'A') + "\r\n", "a 300,002-byte reply",
              std::to_string(reply.size()) + " bytes");
        reply.clear();
        const bool wroteLong = writeAll(port, "Count" + std::string(40000, 'B') + "\n");
        const bool gotCount = readLine(port, reply, readError);
        check(wroteLong && gotCount && reply == "40000\r\n", "a 40,006-byte request in chunks", shown(reply));
    }

    // Unplug: the peer closes its side while our read is pending.
    {
        std::string reply;
        unsigned long readError = 0;
        std::atomic<bool> readOk{true};
        std::thread reader([&] { readOk = readLine(port, reply, readError); });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // No flush here: the peer may close the pty before a flush returns.
        std::size_t sent = 0;
        check(sp::write(port, "Unplug\n", 7, sent) && sent == 7, "write the unplug request");
        reader.join();
        check(!readOk, "pending read fails on unplug", "error " + number(readError) + (reply.empty() ? "" : ", got " + shown(reply)));
        const bool alive = sp::probe(port);
        const unsigned long probeError = sp::lastError();
        check(!alive, "live probe fails after unplug", "error " + number(probeError));
        std::size_t written = 0;
        const bool wrote = sp::write(port, "x\n", 2, written);
        std::printf("info: write after unplug %s (error %lu, %zu bytes)\n", wrote ? "succeeds" : "fails",
                    wrote ? 0UL : sp::lastError(), written);
        sp::close(port);
    }

    // Plugged back: the same name opens again.
    port = sp::kNoHandle;
    int attempts = 0;
    unsigned long unpluggedError = 0;
    for (; attempts < 100 && port == sp::kNoHandle; ++attempts) {
        port = openAsChannel(name, baud, error);
        if (port == sp::kNoHandle) {
            if (unpluggedError == 0) unpluggedError = error;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    std::printf("info: opening while unplugged fails with error %lu\n", unpluggedError);
    check(port != sp::kNoHandle, "open again after plugging back",
          "attempts " + std::to_string(attempts) + (port == sp::kNoHandle ? ", error " + number(error) : ""));
    if (port != sp::kNoHandle) {
        exchangeWhileReading(port, "exchange after plugging back");
        sp::close(port);
    }
    const std::string local = "\\\\.\\";
    if (name.compare(0, local.size(), local) == 0) {
        // Not a check: whether the bare name opens too (Windows needs the prefix above COM9).
        const std::string bare = name.substr(local.size());
        unsigned long bareError = 0;
        sp::Handle plain = sp::open(bare, bareError);
        std::printf("info: the bare name %s %s (error %lu)\n", bare.c_str(),
                    plain != sp::kNoHandle ? "opens" : "does not open", bareError);
        sp::close(plain);
    }

    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
