#pragma once
// A simulated fingerprint reader on a pseudo-terminal. It owns the master side;
// the library under test opens the slave through a stable symlink, exactly as it
// would open the real reader's port. It records every request line and answers
// from a script set by the test (or by the standalone program).

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace simreader {

using Millis = std::chrono::milliseconds;

// Bytes sent after waiting `delay` from the previous chunk (or from the request).
struct Chunk {
    Millis delay;
    std::string bytes;
};

// What the reader sends back for one request line.
struct Reply {
    bool echo = false;          // send the request line and "\r\n" first, at once
    std::vector<Chunk> chunks;  // none: stay silent

    static Reply now(std::string bytes) { return Reply{false, {{Millis(0), std::move(bytes)}}}; }
    static Reply silent() { return Reply{}; }
    static Reply echoThen(std::string bytes, Millis delay = Millis(0)) {
        return Reply{true, {{delay, std::move(bytes)}}};
    }
    static Reply inChunks(std::vector<Chunk> chunks, bool echo = false) {
        return Reply{echo, std::move(chunks)};
    }
};

// Computes the reply to one request line, given without '\r' and '\n'. Commands
// whose answer depends on the request (an image, a template) plug in here.
using Handler = std::function<Reply(const std::string& line)>;

class SimReader {
public:
    // Creates the pseudo-terminal, points `link` at it and starts answering on a
    // thread of its own. With an empty `link` a fresh path under /tmp is used.
    // `answers` scripts the reader before its link appears, so that a client
    // opening the link at once is answered.
    explicit SimReader(std::string link = std::string(), const std::function<void(SimReader&)>& answers = {});
    ~SimReader();
    SimReader(const SimReader&) = delete;
    SimReader& operator=(const SimReader&) = delete;

    // The stable path to open; it exists only while the reader is plugged in.
    const std::string& path() const { return link_; }
    // The pseudo-terminal behind it; empty while unplugged.
    std::string slavePath() const;

    // The reply to requests whose first '|' field is `keyword`. Scripting waits until
    // what the reader still had to send went out, so that the tail of one reply
    // (bytes after its line end) never lands in the next exchange.
    void on(const std::string& keyword, Reply reply);
    void on(const std::string& keyword, Handler handler);
    // The reply to any other request (silence until set).
    void otherwise(Reply reply);
    void otherwise(Handler handler);

    // Sends bytes now, unasked (noise, a late answer).
    void send(std::string bytes);

    // Closes the master side: the client's tty hangs up and `path()` disappears.
    void unplug();
    // A new pseudo-terminal behind the same `path()`.
    void plug();
    bool plugged() const;

    // Request lines as received, without their '\n' ('\r' kept).
    std::vector<std::string> requests() const;
    std::size_t requestCount() const;
    // Every byte received, line ends included.
    std::string received() const;
    void clearRecords();
    // Waits until `count` request lines (or bytes) have arrived; false on timeout.
    bool waitForRequests(std::size_t count, Millis timeout = Millis(30000)) const;
    bool waitForBytes(std::size_t count, Millis timeout = Millis(30000)) const;

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        Clock::time_point due;
        std::string bytes;
    };

    void loop();
    void openPty();
    void closePty();
    void runOnLoop(std::function<void()> task, bool wait);
    void waitUntilSent();
    void wake();
    void takeBytes(const char* data, std::size_t size);
    void answer(const std::string& rawLine);
    void writeDue();

    std::string link_;
    std::string tempDir_;

    mutable std::mutex mutex_;  // everything below up to the loop's own state
    mutable std::condition_variable changed_;
    std::map<std::string, Handler> script_;
    Handler default_;
    std::vector<std::string> requests_;
    std::string received_;
    std::string slave_;
    std::deque<std::function<void()>> tasks_;
    bool stop_ = false;

    // Owned by the loop thread (and by the constructor/destructor around it).
    int master_ = -1;
    int ownSlave_ = -1;  // keeps the master free of hang-ups while no client is attached
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    bool masterBusy_ = false;  // output waits for room in the pseudo-terminal
    std::string input_;
    std::deque<Pending> output_;
    std::thread thread_;
};

}  // namespace simreader
