// dacta-simreader: the simulated reader as a program. Prints the pseudo-terminal
// and the stable path to open, then answers until SIGINT or SIGTERM.

#include <signal.h>

#include <cstring>
#include <ctime>
#include <exception>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "FingerprintImage.h"
#include "SimReader.h"

namespace {

void usage(std::ostream& out) {
    out << "usage: dacta-simreader [--link PATH] [--echo] [--reply KEYWORD=TEXT]...\n"
           "                       [--silent KEYWORD]... [--default TEXT] [--verbose]\n"
           "  --link PATH           stable path (symlink) to the port; default under /tmp\n"
           "  --echo                echo each request line before its reply\n"
           "  --reply KEYWORD=TEXT  answer requests starting with KEYWORD with TEXT\\r\\n\n"
           "  --silent KEYWORD      never answer KEYWORD\n"
           "  --default TEXT        answer any other request with TEXT\\r\\n\n"
           "  --verbose             print every request line on standard error\n"
           "Built in: WaitNoFinger answers 0; the captures answer with a fingerprint.\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::string link;
    bool echo = false;
    bool verbose = false;
    bool hasDefault = false;
    std::string defaultText;
    std::map<std::string, std::string> replies{{"WaitNoFinger", "0"}};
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
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        simreader::SimReader reader(link);
        auto reply = [echo](const std::string& text) {
            return echo ? simreader::Reply::echoThen(text + "\r\n") : simreader::Reply::now(text + "\r\n");
        };
        simreader::answerCaptures(reader);  // a finger is always on the sensor
        for (const auto& entry : replies) reader.on(entry.first, reply(entry.second));
        for (const auto& keyword : silent) reader.on(keyword, simreader::Reply::silent());
        if (hasDefault) reader.otherwise(reply(defaultText));

        std::cout << "slave: " << reader.slavePath() << "\nlink: " << reader.path() << std::endl;

        std::size_t shown = 0;
        const timespec tick{0, 200 * 1000 * 1000};
        for (;;) {
            const int signal = sigtimedwait(&stopSignals, nullptr, &tick);
            if (signal > 0) break;
            if (!verbose) continue;
            const std::vector<std::string> lines = reader.requests();
            for (; shown < lines.size(); ++shown) std::cerr << "request: " << lines[shown] << '\n';
        }
    } catch (const std::exception& error) {
        std::cerr << "dacta-simreader: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
