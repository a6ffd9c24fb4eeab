// dacta-simreader: the simulated reader as a program. Prints the pseudo-terminal
// and the stable path to open, then answers until SIGINT, SIGTERM or SIGHUP, and
// removes that path. With --control it also takes commands from a test while it
// runs (see Control).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "Answers.h"
#include "ReaderState.h"
#include "ReplyLines.h"
#include "SimReader.h"

namespace {

void usage(std::ostream& out) {
    out << "usage: dacta-simreader [--link PATH] [--stateful [--fingers N] [--finger N]] [--echo]\n"
           "                       [--reply KEYWORD=TEXT]... [--silent KEYWORD]... [--default TEXT]\n"
           "                       [--verbose] [--control DIR]\n"
           "  --link PATH           stable path (symlink) to the port; default under /tmp\n"
           "  --stateful            behave like a reader: a template database, settings and a\n"
           "                        finger on the sensor that enrolment, identification and\n"
           "                        matching agree on (what the demo uses)\n"
           "  --fingers N           stateful: the user presents fingers 1 to N in turn, the\n"
           "                        next after each completed enrolment (default 2)\n"
           "  --finger N            stateful: finger N is on the sensor at the start (default 1)\n"
           "  --echo                echo each request line before its reply\n"
           "  --reply KEYWORD=TEXT  answer requests starting with KEYWORD with TEXT\\r\\n\n"
           "  --silent KEYWORD      never answer KEYWORD\n"
           "  --default TEXT        answer any other request with TEXT\\r\\n\n"
           "  --verbose             print every request line on standard error (an\n"
           "                        EraseBoot key is never shown)\n"
           "  --control DIR         take commands from the FIFO DIR/in, one a line, and answer\n"
           "                        each with one line on the FIFO DIR/out: \"ok[ VALUE]\" or\n"
           "                        \"error WHY\" (the commands below)\n"
           "Without --stateful the answers are scripted: the captures answer with one\n"
           "fingerprint, which the template store holds under id 1 and identification\n"
           "always finds; the store keeps what is enrolled or saved. With it, finger N is\n"
           "a fingerprint of its own, enrolment stores the template of the finger on the\n"
           "sensor, identification and matching score it against the store (the same\n"
           "finger 100, another little), a missing id gives -14, GetConfig answers what\n"
           "SetConfig stored and the identification shows the serial number written.\n"
           "It answers until SIGINT, SIGTERM or SIGHUP, then removes its link.\n"
           "\n"
           "Control commands (--control); TEXT is the rest of the line, as it is:\n"
           "  reply KEYWORD TEXT    answer KEYWORD with TEXT (echoed first under --echo)\n"
           "  echo KEYWORD TEXT     echo the request line, then answer TEXT\n"
           "  image KEYWORD CODE W H [BYTES]\n"
           "                        answer KEYWORD with an image reply: pixel i is i mod 256,\n"
           "                        BYTES of them (default W x H, at most 16 MiB), checksum right\n"
           "  silent KEYWORD        never answer KEYWORD\n"
           "  captures              the captures answer with the fingerprint again\n"
           "  templates             the template store answers again, as it starts\n"
           "  finger [N]            stateful: put finger N on the sensor; ok N: the finger on it\n"
           "  send TEXT             send TEXT now, unasked\n"
           "  unplug                close the pty: the link goes, as when a reader is pulled out\n"
           "  plug                  a new pty behind the link\n"
           "  clear                 forget the requests received so far\n"
           "  count                 ok N: the requests received since the last clear\n"
           "  request I             ok LINE: the I-th of them, from 0\n"
           "  wait N                ok once N requests have arrived (error after 30 s)\n";
}

sigset_t stopSignals;

// --verbose: the request lines on standard error, each once, in order.
struct RequestLog {
    const simreader::SimReader& reader;
    bool on;
    std::size_t shown = 0;

    void show() {
        if (!on) return;
        const std::vector<std::string> lines = reader.requests();
        for (; shown < lines.size(); ++shown)
            std::cerr << "request: " << simreader::shownRequest(lines[shown]) << '\n';
    }
    void cleared() { shown = 0; }
};

bool stopPending() {
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1 ||
           sigismember(&pending, SIGHUP) == 1;
}

// Lets a test script the reader while it runs. DIR/in takes one command per line,
// DIR/out gives one answer line per command: "ok[ VALUE]" or "error WHY"; usage()
// lists the commands. FIFOs, because a Windows program under wine opens them with
// CreateFileW like files (Z:\...).
class Control {
public:
    using ReplyFor = std::function<simreader::Reply(const std::string&)>;

    Control(const std::string& dir, simreader::SimReader& reader, ReplyFor reply, RequestLog& log,
            std::shared_ptr<simreader::ReaderState> state)
        : reader_(reader),
          reply_(std::move(reply)),
          log_(log),
          state_(std::move(state)),
          dir_(dir),
          inPath_(dir + "/in"),
          outPath_(dir + "/out") {
        if (::mkdir(dir.c_str(), 0700) == 0) {
            madeDir_ = true;
        } else if (errno != EEXIST) {
            fail("mkdir " + dir);
        }
        for (const std::string& path : {inPath_, outPath_}) {
            ::unlink(path.c_str());
            if (::mkfifo(path.c_str(), 0600) != 0) {
                const int error = errno;
                close();
                errno = error;
                fail("mkfifo " + path);
            }
        }
        // Both ends held here: opening never blocks, and a test that goes away
        // leaves no end-of-file behind for the next one.
        in_ = ::open(inPath_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        out_ = ::open(outPath_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (in_ < 0 || out_ < 0) {
            const int error = errno;
            close();
            errno = error;
            fail("open control FIFO");
        }
    }
    ~Control() { close(); }
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Runs the commands that arrive within `timeoutMs`.
    void serve(int timeoutMs) {
        pollfd fd{in_, POLLIN, 0};
        if (::poll(&fd, 1, timeoutMs) <= 0) return;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(in_, buffer, sizeof buffer)) > 0) pending_.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending_.find('\n')) != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            log_.show();
            if (log_.on) std::cerr << "control: " << line.substr(0, 200) << '\n';
            std::string answer;
            try {
                answer = run(line);
            } catch (const std::exception& error) {
                answer = std::string("error ") + error.what();
            }
            answerLine(answer);
        }
    }

private:
    [[noreturn]] static void fail(const std::string& what) {
        throw std::system_error(errno, std::generic_category(), what);
    }

    void close() {
        if (in_ >= 0) ::close(in_);
        if (out_ >= 0) ::close(out_);
        in_ = out_ = -1;
        ::unlink(inPath_.c_str());
        ::unlink(outPath_.c_str());
        if (madeDir_) ::rmdir(dir_.c_str());
        madeDir_ = false;
    }

    // Gives up on a test that stopped reading, rather than hanging the reader.
    void answerLine(std::string text) {
        text += '\n';
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(out_, text.data() + done, text.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            pollfd fd{out_, POLLOUT, 0};
            if (::poll(&fd, 1, 10000) <= 0) return;
        }
    }

    std::string run(const std::string& line) {
        std::istringstream words(line);
        std::string command, keyword;
        words >> command;
        // The text of reply, echo and send: everything after the first space past
        // the command (and keyword), as it is.
        auto restAfter = [&line](int fields) {
            std::size_t at = 0;
            for (int i = 0; i < fields && at != std::string::npos; ++i) {
                at = line.find(' ', at);
                if (at != std::string::npos) ++at;
            }
            return at == std::string::npos ? std::string() : line.substr(at);
        };
        if (command == "reply" || command == "echo") {
            if (!(words >> keyword)) return "error no keyword";
            const std::string text = restAfter(2);
            reader_.on(keyword, command == "echo" ? simreader::Reply::echoThen(text + "\r\n") : reply_(text));
            return "ok";
        }
        if (command == "image") {
            int code;
            unsigned int width, height;
            if (!(words >> keyword >> code >> width >> height)) return "error image KEYWORD CODE W H [BYTES]";
            unsigned long long bytes = static_cast<unsigned long long>(width) * height;
            words >> bytes;
            if (bytes > 16u * 1024 * 1024) return "error too large";
            reader_.on(keyword, reply_(simreader::imageReplyLine(code, width, height,
                                                                 simreader::ramp(static_cast<std::size_t>(bytes)))));
            return "ok";
        }
        if (command == "silent") {
            if (!(words >> keyword)) return "error no keyword";
            reader_.on(keyword, simreader::Reply::silent());
            return "ok";
        }
        if (command == "captures") {
            simreader::answerCaptures(reader_);
            return "ok";
        }
        if (command == "templates") {
            simreader::answerTemplate(reader_);
            return "ok";
        }
        if (command == "finger") {
            if (!state_) return "error finger needs --stateful";
            std::string number;
            if (words >> number) {
                if (number.find_first_not_of("0123456789") != std::string::npos || number.size() > 6 ||
                    std::stoul(number) == 0)
                    return "error finger N, N from 1";
                state_->putFinger(static_cast<unsigned>(std::stoul(number)));
            }
            return "ok " + std::to_string(state_->finger());
        }
        if (command == "send") {
            reader_.send(restAfter(1) + "\r\n");
            return "ok";
        }
        if (command == "unplug") {
            reader_.unplug();
            return "ok";
        }
        if (command == "plug") {
            reader_.plug();
            return "ok";
        }
        if (command == "clear") {
            log_.show();
            reader_.clearRecords();
            log_.cleared();
            return "ok";
        }
        if (command == "count") return "ok " + std::to_string(reader_.requestCount());
        if (command == "request") {
            std::size_t index;
            if (!(words >> index)) return "error request I";
            const std::vector<std::string> lines = reader_.requests();
            if (index >= lines.size()) return "error only " + std::to_string(lines.size()) + " requests";
            return "ok " + lines[index];
        }
        if (command == "wait") {
            std::size_t count;
            if (!(words >> count)) return "error wait N";
            for (int i = 0; i < 150 && !stopPending(); ++i)
                if (reader_.waitForRequests(count, simreader::Millis(200))) return "ok";
            return "error " + std::to_string(reader_.requestCount()) + " requests, not " + std::to_string(count);
        }
        return "error unknown command " + command;
    }

    simreader::SimReader& reader_;
    ReplyFor reply_;
    RequestLog& log_;
    std::shared_ptr<simreader::ReaderState> state_;  // null unless stateful
    std::string dir_;
    bool madeDir_ = false;
    std::string inPath_;
    std::string outPath_;
    int in_ = -1;
    int out_ = -1;
    std::string pending_;
};

}  // namespace

int main(int argc, char** argv) {
    std::string link;
    std::string controlDir;
    bool echo = false;
    bool verbose = false;
    bool stateful = false;
    simreader::ReaderState::Options options;
    bool hasDefault = false;
    std::string defaultText;
    std::map<std::string, std::string> replies;
    std::vector<std::string> silent;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "dacta-simreader: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--link") {
            link = value();
        } else if (arg == "--control") {
            controlDir = value();
        } else if (arg == "--stateful") {
            stateful = true;
        } else if (arg == "--fingers" || arg == "--finger") {
            const std::string text = value();
            unsigned long number = 0;
            try {
                std::size_t used = 0;
                number = std::stoul(text, &used);
                if (used != text.size()) number = 0;
            } catch (const std::exception&) {
                number = 0;
            }
            if (number == 0 || number > 1000000) {
                std::cerr << "dacta-simreader: " << arg << " wants a number from 1\n";
                return 2;
            }
            (arg == "--fingers" ? options.fingers : options.finger) = static_cast<unsigned>(number);
        } else if (arg == "--echo") {
            echo = true;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--reply") {
            const std::string entry = value();
            const std::size_t eq = entry.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::cerr << "dacta-simreader: --reply wants KEYWORD=TEXT\n";
                return 2;
            }
            replies[entry.substr(0, eq)] = entry.substr(eq + 1);
        } else if (arg == "--silent") {
            silent.push_back(value());
        } else if (arg == "--default") {
            hasDefault = true;
            defaultText = value();
        } else if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else {
            usage(std::cerr);
            return 2;
        }
    }

    // Signals are taken by sigtimedwait below, never by the reader's thread.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        auto reply = [echo](const std::string& text) {
            return echo ? simreader::Reply::echoThen(text + "\r\n") : simreader::Reply::now(text + "\r\n");
        };
        const auto state = stateful ? std::make_shared<simreader::ReaderState>(options) : nullptr;
        // Scripted before the link appears: a client may open it and ask at once.
        simreader::SimReader reader(link, [&](simreader::SimReader& r) {
            if (state) {
                simreader::answerStateful(r, state);
            } else {
                simreader::answerAll(r);  // a finger is always on the sensor
            }
            for (const auto& entry : replies) r.on(entry.first, reply(entry.second));
            for (const auto& keyword : silent) r.on(keyword, simreader::Reply::silent());
            if (hasDefault) r.otherwise(reply(defaultText));
        });

        RequestLog log{reader, verbose};
        std::unique_ptr<Control> control;
        if (!controlDir.empty()) control = std::make_unique<Control>(controlDir, reader, reply, log, state);

        std::cout << "slave: " << reader.slavePath() << "\nlink: " << reader.path() << std::endl;
        if (control) std::cout << "control: " << controlDir << "/in, " << controlDir << "/out" << std::endl;
        if (state)
            std::cout << "stateful: finger " << state->finger() << " of " << options.fingers << " on the sensor"
                      << std::endl;

        // With a control channel the wait is on its FIFO instead.
        const timespec tick{0, control ? 0 : 200 * 1000 * 1000};
        for (;;) {
            if (control) control->serve(200);
            const int signal = sigtimedwait(&stopSignals, nullptr, &tick);
            if (signal > 0) break;
            log.show();
        }
    } catch (const std::exception& error) {
        std::cerr << "dacta-simreader: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
