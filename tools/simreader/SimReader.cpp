/*
 * Runs the reader on one loop thread, which alone touches the pseudo-terminal, the partial input
 * and the output queue while it runs. Other threads hand it work as tasks and wake its poll
 * through a pipe. Bytes from the client are cut into lines, recorded, and answered by the handler
 * for their keyword; the reply's chunks are queued with due times and written when these come. The
 * mutex guards what threads share: script, records, task list, stop flag and slave path. Handlers
 * and tasks run without it, so they may call back into the reader.
 */
#include "SimReader.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <future>
#include <exception>
#include <memory>
#include <system_error>

namespace simreader {

namespace {

// Reads errno, so it has to follow the failed call directly; callers that clean up first save
// errno and put it back.
[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

void setFlag(int fd, int flag) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | flag) != 0) fail("fcntl");
}

std::string withoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

}  // namespace

SimReader::SimReader(std::string link, const std::function<void(SimReader&)>& answers) : link_(std::move(link)) {
    // The loop does not run yet, so `answers` must not call plug() or unplug(), which would wait
    // for it forever.
    if (answers) answers(*this);
    if (link_.empty()) {
        char dir[] = "/tmp/dacta-sim-XXXXXX";
        if (::mkdtemp(dir) == nullptr) fail("mkdtemp");
        tempDir_ = dir;
        link_ = tempDir_ + "/ttyDACTA";
    }
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) fail("pipe");
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    try {
        for (int fd : pipeFds) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            setFlag(fd, O_NONBLOCK);
        }
        openPty();
        // Started last, because the loop uses the pipe and the pseudo-terminal from its first
        // pass.
        thread_ = std::thread([this] { loop(); });
    } catch (...) {
        // The destructor does not run when a constructor throws, so everything is undone here. If
        // openPty() failed, master_ is still -1 and closePty() does nothing.
        closePty();
        ::close(wakeRead_);
        ::close(wakeWrite_);
        if (!tempDir_.empty()) ::rmdir(tempDir_.c_str());
        throw;
    }
}

SimReader::~SimReader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    // The loop may sleep in poll without a timeout; the wake makes it see stop_. The descriptors
    // are closed only after the join, since the loop uses them until then.
    wake();
    thread_.join();
    closePty();
    ::close(wakeRead_);
    ::close(wakeWrite_);
    if (!tempDir_.empty()) ::rmdir(tempDir_.c_str());
}

// Sets the members only once every step has succeeded, so a failure leaves the reader unplugged
// and plug() can be tried again.
void SimReader::openPty() {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) fail("posix_openpt");
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    char name[PATH_MAX];
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
        // close may overwrite errno, which fail() is to report.
        const int error = errno;
        ::close(master);
        errno = error;
        fail("pseudo-terminal");
    }
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        const int error = errno;
        ::close(master);
        errno = error;
        fail("open slave");
    }
    // Raw from the start: the tty must neither echo nor translate line ends, even
    // before a client has configured it.
    termios settings{};
    if (::tcgetattr(slave, &settings) == 0) {
        ::cfmakeraw(&settings);
        settings.c_cflag |= CLOCAL;
        ::tcsetattr(slave, TCSANOW, &settings);
    }
    setFlag(master, O_NONBLOCK);

    // Swap the symlink in one step, so a client never sees a missing or half-made path.
    const std::string fresh = link_ + ".new";
    ::unlink(fresh.c_str());
    if (::symlink(name, fresh.c_str()) != 0 || ::rename(fresh.c_str(), link_.c_str()) != 0) {
        const int error = errno;
        ::close(slave);
        ::close(master);
        errno = error;
        fail("symlink");
    }
    master_ = master;
    ownSlave_ = slave;
    std::lock_guard<std::mutex> lock(mutex_);
    slave_ = name;
}

void SimReader::closePty() {
    if (master_ < 0) return;
    ::unlink(link_.c_str());
    // Closing the master hangs up every open slave descriptor, the client's too.
    ::close(master_);
    ::close(ownSlave_);
    // -1 means unplugged: the loop then polls the wake pipe alone, and a second closePty() returns
    // at once.
    master_ = ownSlave_ = -1;
    masterBusy_ = false;
    // A half-received line and unsent replies end with the connection; otherwise they would run
    // into the next client's exchange.
    input_.clear();
    output_.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    slave_.clear();
}

std::string SimReader::slavePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return slave_;
}

void SimReader::on(const std::string& keyword, Reply reply) {
    // The explicit Handler selects the other overload. Each request gets its own copy of the fixed
    // reply.
    on(keyword, Handler([reply](const std::string&) { return reply; }));
}

void SimReader::on(const std::string& keyword, Handler handler) {
    // Wait before locking: the loop needs the mutex to fetch the task being waited for, so the
    // reverse order would deadlock.
    waitUntilSent();
    std::lock_guard<std::mutex> lock(mutex_);
    script_[keyword] = std::move(handler);
}

void SimReader::otherwise(Reply reply) {
    otherwise(Handler([reply](const std::string&) { return reply; }));
}

void SimReader::otherwise(Handler handler) {
    waitUntilSent();
    std::lock_guard<std::mutex> lock(mutex_);
    default_ = std::move(handler);
}

void SimReader::send(std::string bytes) {
    runOnLoop(
        [this, bytes = std::move(bytes)] {
            // Dropped while unplugged. Otherwise it queues behind what is pending: with a chunk
            // due in 500 ms ahead of it, it goes out after that chunk.
            if (master_ >= 0) output_.push_back({Clock::now(), bytes});
        },
        false);
}

void SimReader::unplug() {
    runOnLoop([this] { closePty(); }, true);
}

void SimReader::plug() {
    runOnLoop(
        [this] {
            // Plugging in twice keeps the present pseudo-terminal. If openPty() throws, the
            // exception reaches the caller of plug().
            if (master_ < 0) openPty();
        },
        true);
}

bool SimReader::plugged() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !slave_.empty();
}

std::vector<std::string> SimReader::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::size_t SimReader::requestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

std::string SimReader::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

void SimReader::clearRecords() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
    received_.clear();
}

bool SimReader::waitForRequests(std::size_t count, Millis timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // Counts the requests held now, so a clearRecords() during the wait starts the count again
    // from 0.
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

bool SimReader::waitForBytes(std::size_t count, Millis timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

void SimReader::runOnLoop(std::function<void()> task, bool wait) {
    // The loop thread owns the descriptors: closing the master while it polls
    // would delay the hang-up until the poll returned.
    if (std::this_thread::get_id() == thread_.get_id()) {
        // Waiting here would block the loop on itself, so a handler's call runs directly.
        task();
        return;
    }
    // Shared, because std::function needs a copyable callable and a promise can only be moved. It
    // also outlives a caller that does not wait.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back([task = std::move(task), done] {
            try {
                task();
                done->set_value();
            } catch (...) {
                // Keeps the exception from ending the loop thread. A waiting caller gets it from
                // finished.get(); without a wait it goes unseen.
                done->set_exception(std::current_exception());
            }
        });
    }
    wake();
    if (wait) finished.get();
}

void SimReader::waitUntilSent() {
    // Before the loop runs (scripting in the constructor) nothing is pending.
    if (!thread_.joinable() || std::this_thread::get_id() == thread_.get_id()) return;
    // Gives up after 30 seconds, so a chunk with a very long delay cannot block scripting for
    // good.
    const auto limit = Clock::now() + std::chrono::seconds(30);
    for (;;) {
        bool empty = false;
        // The queue belongs to the loop, so the loop looks at it. The reference to `empty` stays
        // valid because this call waits.
        runOnLoop([this, &empty] { empty = output_.empty(); }, true);
        if (empty || Clock::now() > limit) return;
        std::this_thread::sleep_for(Millis(1));
    }
}

void SimReader::wake() {
    const char byte = 1;
    // The byte only makes poll return. The pipe does not block: if it is full, the bytes already
    // in it will wake the loop.
    while (::write(wakeWrite_, &byte, 1) < 0 && errno == EINTR) {
    }
}

void SimReader::loop() {
    char buffer[65536];
    for (;;) {
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
            // Takes the whole list under the lock and runs it after release, in the order queued,
            // since tasks such as closePty() lock the mutex themselves.
            tasks.swap(tasks_);
        }
        for (auto& task : tasks) task();

        // -1 sleeps until a descriptor is ready; that suffices when nothing is queued or the
        // output waits for room.
        int timeout = -1;
        if (!output_.empty() && !masterBusy_) {
            // Rounded up: with 0.4 ms left, a timeout of 0 would make the loop spin until the
            // chunk is due. An overdue chunk gives a negative wait, which becomes 0.
            const auto wait = std::chrono::ceil<Millis>(output_.front().due - Clock::now()).count();
            timeout = static_cast<int>(std::max<long long>(0, wait));
        }
        pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {master_, POLLIN, 0}};
        if (masterBusy_) fds[1].events |= POLLOUT;
        const nfds_t count = master_ >= 0 ? 2 : 1;
        if (::poll(fds, count, timeout) < 0 && errno != EINTR) fail("poll");

        if (fds[0].revents & POLLIN) {
            // Empties the pipe, so many wakes cost one pass. A task queued since the swap is not
            // lost: the loop swaps again before it next polls.
            while (::read(wakeRead_, buffer, sizeof buffer) > 0) {
            }
        }
        if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            for (;;) {
                const ssize_t n = ::read(master_, buffer, sizeof buffer);
                if (n > 0) {
                    takeBytes(buffer, static_cast<std::size_t>(n));
                    continue;
                }
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                    // Should not happen while our own slave is open; never spin on it.
                    ::poll(nullptr, 0, 10);
                }
                break;
            }
        }
        if (count == 2 && (fds[1].revents & POLLOUT)) masterBusy_ = false;
        // Done on every pass, so a reply queued just above without delay leaves before the next
        // poll.
        writeDue();
    }
}

void SimReader::takeBytes(const char* data, std::size_t size) {
    input_.append(data, size);
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t end;
    while ((end = input_.find('\n', start)) != std::string::npos) {
        lines.push_back(input_.substr(start, end - start));
        start = end + 1;
    }
    // An unfinished line stays for the next read: "ReadBio\nGet" yields one line and keeps "Get".
    input_.erase(0, start);
    {
        // Bytes and the lines they complete become visible together.
        std::lock_guard<std::mutex> lock(mutex_);
        received_.append(data, size);
        requests_.insert(requests_.end(), lines.begin(), lines.end());
    }
    changed_.notify_all();
    // Answered after the lock is released, since answer() takes the same mutex. Waiting threads
    // may therefore see a request before its reply is sent.
    for (const std::string& line : lines) answer(line);
}

void SimReader::answer(const std::string& rawLine) {
    const std::string line = withoutCarriageReturns(rawLine);
    // Without a '|' find gives npos and the whole line is the keyword; "SaveTemplate|5|abc" gives
    // "SaveTemplate".
    const std::string keyword = line.substr(0, line.find('|'));
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = script_.find(keyword);
        // Copied, so the handler runs without the lock and may even replace itself through on().
        handler = found != script_.end() ? found->second : default_;
    }
    if (!handler) return;
    Reply reply;
    try {
        reply = handler(line);
    } catch (const std::exception&) {
        return;  // a failing handler leaves the request unanswered
    }
    auto due = Clock::now();
    if (reply.echo) output_.push_back({due, line + "\r\n"});
    for (const Chunk& chunk : reply.chunks) {
        // The delays add up: chunks with 10 and 20 ms are due 10 and 30 ms after the request.
        due += chunk.delay;
        output_.push_back({due, chunk.bytes});
    }
}

void SimReader::writeDue() {
    // Only the front is examined, so bytes leave in the order queued even if a later entry is due
    // earlier.
    while (master_ >= 0 && !masterBusy_ && !output_.empty() && output_.front().due <= Clock::now()) {
        std::string& bytes = output_.front().bytes;
        while (!bytes.empty()) {
            const ssize_t n = ::write(master_, bytes.data(), bytes.size());
            if (n > 0) {
                // A write may take only part; the rest stays at the front, so a full terminal
                // resumes at the right byte.
                bytes.erase(0, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                masterBusy_ = true;  // the client is not reading: wait for room
                return;
            }
            bytes.clear();  // a broken pty: drop what cannot go out
        }
        output_.pop_front();
    }
}

}  // namespace simreader
