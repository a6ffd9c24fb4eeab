// The C interface as a Windows host meets it: dacta.dll loaded with LoadLibraryW,
// every function found with GetProcAddress, run under wine against the simulated
// reader behind a COM port. The reader is scripted while the host runs through its
// control FIFOs (dacta-simreader --control DIR), which wine opens as plain files:
//   dacta_host <port> <control-dir> [<capture.pgm>]
//   e.g. dacta_host COM5 Z:\tmp\ctl5   or   dacta_host \\.\COM10 Z:\tmp\ctl10
// dacta.dll is taken from the program's own folder. The frame is checked here,
// each family in its host_<family>.cpp. Prints one line per check and
// "N passed, N failed"; exits 0 only if every check passed.

#include "HostSupport.h"
#include "fixtures/ResultMessages.h"

using namespace host;

namespace {

void frameChecks(const Dacta& dll, const Context& context) {
    const std::string& port = context.port;
    const auto& messages = dacta_test::kResultMessages;
    std::string wrong;
    for (const auto& entry : messages) {
        char* message = nullptr;
        const int code = dll.GetErrorMessage(entry.first, &message);
        if (code != 0 || message == nullptr || std::strcmp(message, entry.second) != 0)
            wrong += " " + std::to_string(entry.first) + " gives " + std::to_string(code) + " " + quoted(message) + ";";
        if (message && dll.FreeString(message) != 0) wrong += " DACTA_FreeString failed;";
    }
    check(wrong.empty(), "DACTA_GetErrorMessage: the 26 messages, freed with DACTA_FreeString", wrong);

    for (int code : {4, -23}) {
        char sentinel = 'x';
        char* message = &sentinel;
        const int result = dll.GetErrorMessage(code, &message);
        check(result == -15 && message == &sentinel,
              "DACTA_GetErrorMessage(" + std::to_string(code) + "): -15, output untouched",
              result == -15 && message == &sentinel
                  ? ""
                  : "got " + std::to_string(result) + (message == &sentinel ? "" : ", output changed"));
    }

    const struct {
        const char* what;
        int got;
    } nullFrees[] = {
        {"DACTA_FreeByteArray(NULL)", dll.FreeByteArray(nullptr)},
        {"DACTA_FreeString(NULL)", dll.FreeString(nullptr)},
        {"DACTA_FreeIDArray(NULL)", dll.FreeIDArray(nullptr)},
    };
    for (const auto& entry : nullFrees) expectCode(entry.what, entry.got, -1);

    // Under wine SetupAPI knows no USB identity: nothing is ever discovered.
    expectCode("DispositivoNuboConectado before any port", dll.Conectado(), -1);
    expectCode("DACTA_SetSerialCommPort('')", dll.SetSerialCommPort(""), -3);
    expectCode("DACTA_SetSerialCommPort(NULL)", dll.SetSerialCommPort(nullptr), -3);
    expectCode("DACTA_SetSerialCommPort(" + port + ")", dll.SetSerialCommPort(port.c_str()), 0);
    expectCode("DispositivoNuboConectado with a fixed port and no discovery", dll.Conectado(), -1);

    const struct {
        const char* what;
        int (*call)(const Dacta&);
        int expected;
    } initSteps[] = {
        {"DACTA_Init", [](const Dacta& d) { return d.Init(); }, 0},
        {"DACTA_Init again", [](const Dacta& d) { return d.Init(); }, 1},
        {"DACTA_Terminate", [](const Dacta& d) { return d.Terminate(); }, 0},
        {"DACTA_Init after DACTA_Terminate", [](const Dacta& d) { return d.Init(); }, 0},
    };
    for (const auto& step : initSteps) expectCode(step.what, step.call(dll), step.expected);

    expectCode("DACTA_GetErrorMessage(0, NULL)", dll.GetErrorMessage(0, nullptr), -3);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: dacta_host <port> <control-dir> [<capture.pgm>]\n");
        return 2;
    }
    const std::string port = argv[1];
    const std::string pgm = argc > 3 ? argv[3] : "";

    // A call that hangs (a cancel waiting for the capture, a read that never ends)
    // fails the run instead of stalling it: no check for a minute is a hang.
    std::thread([] {
        int seen = -1, idle = 0;
        for (;;) {
            Sleep(100);
            const int now = progress;
            idle = now == seen ? idle + 1 : 0;
            seen = now;
            if (idle < 600) continue;
            std::printf("FAIL no check for 60 s after %d: a call hangs\n", now);
            std::fflush(stdout);
            TerminateProcess(GetCurrentProcess(), 3);
        }
    }).detach();

    std::printf("--- dacta_host on %s\n", port.c_str());
    Reader reader;
    if (!reader.open(argv[2])) return 2;
    reader.run("clear");

    Dacta dll;
    HMODULE module = load(dll);
    if (module == nullptr || failed != 0) return 1;

    const Context context{port, pgm};
    frameChecks(dll, context);
    for (const auto& entry : registry()) {
        std::printf("--- %s\n", entry.second.first);
        entry.second.second(dll, reader, context);
    }

    check(freeFailures == 0, "every buffer handed out freed with 0",
          std::to_string(buffersFreed) + " buffers, " + std::to_string(freeFailures) + " failed");
    expectCode("DACTA_Terminate", dll.Terminate(), 0);
    FreeLibrary(module);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
