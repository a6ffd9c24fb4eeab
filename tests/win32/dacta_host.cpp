// The C interface as a Windows host meets it: dacta.dll loaded with LoadLibraryW,
// every function found with GetProcAddress, run under wine against the simulated
// reader behind a COM port. The reader is scripted while the host runs through its
// control FIFOs (dacta-simreader --control DIR), which wine opens as plain files:
//   dacta_host <port> <control-dir> [<capture.pgm>]
//   e.g. dacta_host COM5 Z:\tmp\ctl5   or   dacta_host \\.\COM10 Z:\tmp\ctl10
// dacta.dll is taken from the program's own folder. Prints one line per check and
// "N passed, N failed"; exits 0 only if every check passed.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dacta.h"
#include "fixtures/ResultMessages.h"

namespace {

int passed = 0;
int failed = 0;
std::atomic<int> progress{0};  // checks made so far, for the watchdog
std::mutex checkLock;          // a second thread checks too, during a capture

void check(bool ok, const std::string& what, const std::string& detail = std::string()) {
    std::lock_guard<std::mutex> lock(checkLock);
    (ok ? passed : failed)++;
    ++progress;
    std::printf("%s %s%s%s\n", ok ? "PASS" : "FAIL", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    std::fflush(stdout);
}

// A result code against the one expected; the value is shown only when it differs.
void expectCode(const std::string& what, int got, int expected) {
    check(got == expected, what + ": " + std::to_string(expected), got == expected ? "" : "got " + std::to_string(got));
}

std::string shortened(const std::string& text) {
    return text.size() <= 80 ? text : text.substr(0, 77) + "...(" + std::to_string(text.size()) + " chars)";
}

std::string quoted(const char* text) { return text ? "'" + shortened(text) + "'" : std::string("null"); }

// ---------------------------------------------------------------- the DLL

#define DACTA_FUNCTIONS(X)                                                                                   \
    X(SetSerialCommPort) X(Init) X(Terminate) X(GetErrorMessage) X(FreeByteArray) X(FreeString)             \
    X(FreeIDArray) X(CaptureImage) X(CheckFingerprint) X(CaptureRawImage) X(CaptureAdjustedImage)           \
    X(CaptureImageAndTemplate) X(ExtractTemplateFromImage) X(SetSerialBaudrate) X(CancelCapture)

struct Dacta {
#define DACTA_FIELD(name) decltype(DACTA_##name)* name = nullptr;
    DACTA_FUNCTIONS(DACTA_FIELD)
#undef DACTA_FIELD
    decltype(DispositivoNuboConectado)* Conectado = nullptr;
};

template <class F>
F resolve(HMODULE module, const char* name) {
    const FARPROC address = GetProcAddress(module, name);
    check(address != nullptr, std::string("GetProcAddress ") + name,
          address ? std::string() : "error " + std::to_string(GetLastError()));
    F function;
    static_assert(sizeof function == sizeof address, "function pointers of one size");
    std::memcpy(&function, &address, sizeof function);
    return function;
}

// As a host would: by name from the program's folder, C names undecorated, the one
// C++ function by its mangled name.
HMODULE load(Dacta& dll) {
    HMODULE module = LoadLibraryW(L"dacta.dll");
    check(module != nullptr, "LoadLibraryW dacta.dll", module ? "" : "error " + std::to_string(GetLastError()));
    if (module == nullptr) return nullptr;
#define DACTA_RESOLVE(name) dll.name = resolve<decltype(dll.name)>(module, "DACTA_" #name);
    DACTA_FUNCTIONS(DACTA_RESOLVE)
#undef DACTA_RESOLVE
    dll.Conectado = resolve<decltype(dll.Conectado)>(module, "_Z24DispositivoNuboConectadov");
    return module;
}

// ---------------------------------------------------------------- the reader's control

class Reader {
public:
    bool open(const std::string& dir) {
        in_ = openFile(dir + "\\in", GENERIC_WRITE);
        out_ = openFile(dir + "\\out", GENERIC_READ);
        return in_ != INVALID_HANDLE_VALUE && out_ != INVALID_HANDLE_VALUE;
    }

    // One command, its answer line ("ok...", "error ...").
    std::string ask(const std::string& command) {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::string line = command + "\n";
        DWORD written = 0;
        if (!WriteFile(in_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
            written != line.size())
            return "error writing to the reader's control: " + std::to_string(GetLastError());
        std::size_t end;
        while ((end = buffered_.find('\n')) == std::string::npos) {
            char chunk[65536];
            DWORD got = 0;
            if (!ReadFile(out_, chunk, sizeof chunk, &got, nullptr) || got == 0)
                return "error reading the reader's control: " + std::to_string(GetLastError());
            buffered_.append(chunk, got);
        }
        std::string answer = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        return answer;
    }

    // A command that must succeed; a failure counts as a failed check.
    void run(const std::string& command) {
        const std::string answer = ask(command);
        if (answer != "ok") check(false, "reader: " + shortened(command), answer);
    }

    // Empty when the reader got exactly these request lines since the last
    // "clear", else what differs.
    std::string requestsDiffer(const std::vector<std::string>& lines) {
        const std::string count = ask("count");
        if (count != "ok " + std::to_string(lines.size()))
            return " requests at the reader: " + count + ", not " + std::to_string(lines.size()) + ";";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string got = ask("request " + std::to_string(i));
            if (got != "ok " + lines[i])
                return " request " + std::to_string(i) + ": " + shortened(got) + ", not " + shortened(lines[i]) + ";";
        }
        return std::string();
    }

    std::string request(std::size_t index) {
        const std::string got = ask("request " + std::to_string(index));
        return got.compare(0, 3, "ok ") == 0 ? got.substr(3) : std::string();
    }

private:
    static HANDLE openFile(const std::string& path, DWORD access) {
        const std::wstring wide(path.begin(), path.end());
        HANDLE file = CreateFileW(wide.c_str(), access, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            std::printf("cannot open %s: error %lu\n", path.c_str(), GetLastError());
        return file;
    }

    HANDLE in_ = INVALID_HANDLE_VALUE;
    HANDLE out_ = INVALID_HANDLE_VALUE;
    std::string buffered_;
    std::mutex mutex_;
};

// ---------------------------------------------------------------- what the checks share

const char* const kExample = "0|4|2|1842220450|AAECAwQFBgc=";  // 4 x 2, the bytes 0 to 7

// An image as handed out: the result, sizes and a copy of the bytes; the DLL's
// buffer is freed here.
struct Image {
    int code = 0;
    unsigned int width = 12345, height = 12345;  // must be written, also with 0
    bool null = true;
    std::vector<unsigned char> bytes;
};

// Every buffer handed out goes back through its free function; a failure there is
// counted and reported once at the end.
int buffersFreed = 0;
int freeFailures = 0;

template <class T>
void giveBack(int (*freeFunction)(T*), T* buffer) {
    if (buffer == nullptr) return;
    ++buffersFreed;
    if (freeFunction(buffer) != 0) ++freeFailures;
}

// A text output that a function must write, also with null.
char unwrittenMark;
char* const kUnwritten = &unwrittenMark;

std::string takeText(const Dacta& dll, char* text) {
    if (text == kUnwritten || text == nullptr) return std::string();
    std::string copy = text;
    giveBack(dll.FreeString, text);
    return copy;
}

Image takeImage(const Dacta& dll, int code, unsigned char* image, unsigned int width, unsigned int height) {
    Image out;
    out.code = code;
    out.width = width;
    out.height = height;
    out.null = image == nullptr;
    if (image) out.bytes.assign(image, image + static_cast<std::size_t>(width) * height);
    giveBack(dll.FreeByteArray, image);
    return out;
}

using ImageFunction = decltype(DACTA_CaptureImage)*;

Image capture(const Dacta& dll, ImageFunction function) {
    unsigned char* image = nullptr;
    unsigned int width = 12345, height = 12345;
    const int code = function(&image, &width, &height);
    return takeImage(dll, code, image, width, height);
}

// The expected image: `width` x `height` bytes, byte i being i mod 256 (the
// reader's "image" command and the example alike), or null with 0 x 0.
std::string differences(const Image& got, int code, unsigned int width, unsigned int height) {
    std::string why;
    if (got.code != code) why += " result " + std::to_string(got.code) + ", not " + std::to_string(code) + ";";
    if (got.width != width || got.height != height)
        why += " size " + std::to_string(got.width) + " x " + std::to_string(got.height) + ", not " +
               std::to_string(width) + " x " + std::to_string(height) + ";";
    const bool wantImage = width != 0 && height != 0;
    if (got.null == wantImage) why += wantImage ? " no image;" : " an image where none was due;";
    for (std::size_t i = 0; i < got.bytes.size(); ++i) {
        if (got.bytes[i] != static_cast<unsigned char>(i)) {
            why += " byte " + std::to_string(i) + " is " + std::to_string(got.bytes[i]) + ";";
            break;
        }
    }
    return why;
}

std::string summary(const Image& image) {
    return std::to_string(image.code) + ", " + std::to_string(image.width) + " x " + std::to_string(image.height) +
           (image.null ? ", no image" : "");
}

bool writePgm(const std::string& path, const Image& image) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P5\n%u %u\n255\n", image.width, image.height);
    const bool ok = std::fwrite(image.bytes.data(), 1, image.bytes.size(), file) == image.bytes.size();
    return std::fclose(file) == 0 && ok;
}

// ---------------------------------------------------------------- the checks

void frameChecks(const Dacta& dll, Reader& reader, const std::string& port) {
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

    // Null outputs are refused before anything reaches the reader.
    unsigned char* image = nullptr;
    char* text = nullptr;
    unsigned int width = 0, height = 0;
    int quality = 0;
    const unsigned char pixels[4] = {1, 2, 3, 4};
    const struct {
        const char* what;
        int got;
    } nullOutputs[] = {
        {"DACTA_GetErrorMessage(0, NULL)", dll.GetErrorMessage(0, nullptr)},
        {"DACTA_CaptureImage(NULL image)", dll.CaptureImage(nullptr, &width, &height)},
        {"DACTA_CheckFingerprint(NULL width)", dll.CheckFingerprint(&image, nullptr, &height)},
        {"DACTA_CaptureRawImage(NULL height)", dll.CaptureRawImage(&image, &width, nullptr)},
        {"DACTA_CaptureAdjustedImage(NULL image)", dll.CaptureAdjustedImage(nullptr, &width, &height)},
        {"DACTA_CaptureImageAndTemplate(NULL template)",
         dll.CaptureImageAndTemplate(nullptr, &image, &width, &height, &quality)},
        {"DACTA_CaptureImageAndTemplate(NULL quality)",
         dll.CaptureImageAndTemplate(&text, &image, &width, &height, nullptr)},
        {"DACTA_ExtractTemplateFromImage(NULL template)", dll.ExtractTemplateFromImage(2, 2, pixels, nullptr, &quality)},
        {"DACTA_ExtractTemplateFromImage(NULL image of 2 x 2)",
         dll.ExtractTemplateFromImage(2, 2, nullptr, &text, &quality)},
    };
    for (const auto& entry : nullOutputs) expectCode(entry.what, entry.got, -3);
    const std::string sent = reader.requestsDiffer({});
    check(sent.empty(), "null outputs: nothing reaches the reader", sent);
}

struct ImageCapture {
    const char* function;
    const char* keyword;
    bool crops;  // an image taller than 300 rows loses its last 20
    ImageFunction call;
};

void imageCaptureChecks(const Dacta& dll, Reader& reader) {
    const ImageCapture captures[] = {
        {"DACTA_CaptureImage", "GetDedo", true, dll.CaptureImage},
        {"DACTA_CheckFingerprint", "GetDedoImmediate", true, dll.CheckFingerprint},
        {"DACTA_CaptureRawImage", "GetRawImage", false, dll.CaptureRawImage},
        {"DACTA_CaptureAdjustedImage", "GetAdjustedImage", false, dll.CaptureAdjustedImage},
    };
    const struct {
        const char* what;
        const char* script;  // the reader's command, then the keyword, then this
        const char* text;
        int code;
        unsigned int width, height;  // as handed out: 0 x 0 for no image
        bool tall;                   // cropped by 20 rows where the capture crops
    } cases[] = {
        {"example reply", "reply", kExample, 0, 4, 2, false},
        {"reply after the echoed request", "echo", kExample, 0, 4, 2, false},
        {"checksum mismatch: -7, image handed out", "reply", "0|4|2|1842220451|AAECAwQFBgc=", -7, 4, 2, false},
        {"301 rows", "image", "0 2 301", 0, 2, 301, true},
        {"300 rows", "image", "0 2 300", 0, 2, 300, false},
        {"reader error", "reply", "-6|0|0|0|", -6, 0, 0, false},
        {"width 0", "reply", "0|0|2|0|", 0, 0, 0, false},
        {"3 bytes for 4 x 2: -7, no image", "image", "0 4 2 3", -7, 0, 0, false},
    };
    for (const ImageCapture& capture : captures) {
        for (const auto& c : cases) {
            reader.run(std::string(c.script) + " " + capture.keyword + " " + c.text);
            reader.run("clear");
            const Image got = ::capture(dll, capture.call);
            const unsigned int height = c.tall && capture.crops ? c.height - 20 : c.height;
            const std::string what = std::string(capture.function) + " " + c.what;
            const std::string why = differences(got, c.code, c.width, height) + reader.requestsDiffer({capture.keyword});
            check(why.empty(), what, summary(got) + why);
        }
    }
}

void fingerprintChecks(const Dacta& dll, Reader& reader) {
    const struct {
        const char* what;
        const char* script;
        const char* text;
        int code;
        unsigned int width, height;
        int quality;
        const char* templateText;  // null: none handed out
    } cases[] = {
        {"example reply", "reply", "0|4|2|1842220450|AAECAwQFBgc=|55|3675219920|QUJD", 0, 4, 2, 55, "QUJD"},
        {"reply after the echoed request", "echo", "0|4|2|1842220450|AAECAwQFBgc=|55|3675219920|QUJD", 0, 4, 2, 55,
         "QUJD"},
        {"template checksum mismatch", "reply", "0|4|2|1842220450|AAECAwQFBgc=|55|3675219921|QUJD", -7, 4, 2, 55,
         "QUJD"},
        {"image checksum mismatch", "reply", "0|4|2|1842220451|AAECAwQFBgc=|55|3675219920|QUJD", -7, 4, 2, 55,
         "QUJD"},
        {"empty template", "reply", "0|4|2|1842220450|AAECAwQFBgc=|55|0|", 0, 4, 2, 55, nullptr},
        {"reader error", "reply", "-6|0|0|0||0|0|", -6, 0, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        reader.run(std::string(c.script) + " GetFingerprint " + c.text);
        reader.run("clear");
        char* templateText = kUnwritten;
        unsigned char* image = nullptr;
        unsigned int width = 12345, height = 12345;
        int quality = 12345;
        const int code = dll.CaptureImageAndTemplate(&templateText, &image, &width, &height, &quality);
        const bool textOk = c.templateText ? templateText != kUnwritten && templateText != nullptr &&
                                                 std::strcmp(templateText, c.templateText) == 0
                                           : templateText == nullptr;
        const std::string shownText = templateText == kUnwritten ? "unwritten" : quoted(templateText);
        takeText(dll, templateText);
        const Image got = takeImage(dll, code, image, width, height);
        std::string why = differences(got, c.code, c.width, c.height) + reader.requestsDiffer({"GetFingerprint"});
        if (quality != c.quality) why += " quality " + std::to_string(quality) + ", not " + std::to_string(c.quality) + ";";
        if (!textOk) why += " template " + shownText + ";";
        check(why.empty(), std::string("DACTA_CaptureImageAndTemplate ") + c.what,
              summary(got) + ", quality " + std::to_string(quality) + ", template " + shownText + why);
    }
}

void extractChecks(const Dacta& dll, Reader& reader) {
    const unsigned char pixels[4] = {1, 2, 3, 4};
    const struct {
        const char* what;
        const char* script;
        const char* text;
        unsigned int width, height;
        const char* request;
        int code;
        int quality;
        const char* templateText;
    } cases[] = {
        {"example", "reply", "0|55|3675219920|QUJD", 2, 2, "ExtractTemplate|2|2|AQIDBA==", 0, 55, "QUJD"},
        {"reply after the echoed request", "echo", "0|55|3675219920|QUJD", 2, 2, "ExtractTemplate|2|2|AQIDBA==", 0, 55,
         "QUJD"},
        {"quality 0: no template", "reply", "0|0|3675219920|QUJD", 2, 2, "ExtractTemplate|2|2|AQIDBA==", 0, 0, nullptr},
        {"reader error", "reply", "-11|0|0|", 2, 2, "ExtractTemplate|2|2|AQIDBA==", -11, 0, nullptr},
        {"width 0: no image bytes sent", "reply", "0|55|3675219920|QUJD", 0, 2, "ExtractTemplate|0|2|", 0, 55, "QUJD"},
    };
    for (const auto& c : cases) {
        reader.run(std::string(c.script) + " ExtractTemplate " + c.text);
        reader.run("clear");
        char* templateText = kUnwritten;
        int quality = 12345;
        const int code = dll.ExtractTemplateFromImage(c.width, c.height, pixels, &templateText, &quality);
        const bool textOk = c.templateText ? templateText != kUnwritten && templateText != nullptr &&
                                                 std::strcmp(templateText, c.templateText) == 0
                                           : templateText == nullptr;
        const std::string shownText = templateText == kUnwritten ? "unwritten" : quoted(templateText);
        takeText(dll, templateText);
        const std::string sent = reader.requestsDiffer({c.request});
        check(code == c.code && quality == c.quality && textOk && sent.empty(),
              std::string("DACTA_ExtractTemplateFromImage ") + c.what,
              std::to_string(code) + ", quality " + std::to_string(quality) + ", template " + shownText + sent);
    }
}

// With nothing scripted the reader answers every capture with the same procedural
// fingerprint, and ExtractTemplate with the template it reports with GetFingerprint
// for the same pixels.
void fingerprintRoundTrip(const Dacta& dll, Reader& reader, const std::string& pgm) {
    reader.run("captures");
    const Image dedo = capture(dll, dll.CaptureImage);
    const auto range = std::minmax_element(dedo.bytes.begin(), dedo.bytes.end());
    const bool real = dedo.code == 0 && !dedo.null && dedo.width > 0 && dedo.height > 0 && *range.first < *range.second;
    check(real, "DACTA_CaptureImage of the fingerprint", summary(dedo));
    if (real && !pgm.empty()) check(writePgm(pgm, dedo), "fingerprint written to " + pgm);

    const Image raw = capture(dll, dll.CaptureRawImage);
    const bool sameFinger = raw.code == 0 && raw.width == dedo.width && raw.height >= dedo.height &&
                            std::equal(dedo.bytes.begin(), dedo.bytes.end(), raw.bytes.begin());
    check(sameFinger, "DACTA_CaptureRawImage: the same fingerprint, uncropped", summary(raw));

    char* fingerprintTemplate = nullptr;
    unsigned char* image = nullptr;
    unsigned int width = 0, height = 0;
    int quality = 0;
    const int code = dll.CaptureImageAndTemplate(&fingerprintTemplate, &image, &width, &height, &quality);
    const std::string templateText = takeText(dll, fingerprintTemplate);
    const Image withTemplate = takeImage(dll, code, image, width, height);
    check(code == 0 && withTemplate.bytes == dedo.bytes && !templateText.empty() && quality > 0,
          "DACTA_CaptureImageAndTemplate of the fingerprint",
          summary(withTemplate) + ", quality " + std::to_string(quality) + ", template " + quoted(templateText.c_str()));

    reader.run("clear");
    char* extracted = nullptr;
    int extractQuality = 0;
    const int extractCode =
        dll.ExtractTemplateFromImage(raw.width, raw.height, raw.bytes.data(), &extracted, &extractQuality);
    const std::string extractedText = takeText(dll, extracted);
    check(extractCode == 0 && extractQuality > 0 && !extractedText.empty() && extractedText == templateText,
          "DACTA_ExtractTemplateFromImage of the raw fingerprint: the reader's template for it",
          std::to_string(extractCode) + ", quality " + std::to_string(extractQuality) + ", template " +
              quoted(extractedText.c_str()));
    const std::string prefix = "ExtractTemplate|" + std::to_string(raw.width) + "|" + std::to_string(raw.height) + "|";
    const std::size_t base64 = (raw.bytes.size() + 2) / 3 * 4;
    const std::string request = reader.request(0);
    check(request.compare(0, prefix.size(), prefix) == 0 && request.size() == prefix.size() + base64,
          "ExtractTemplate request of " + std::to_string(raw.bytes.size()) + " pixels: " + prefix + " and " +
              std::to_string(base64) + " chars of base64",
          shortened(request));
}

void unplugChecks(const Dacta& dll, Reader& reader) {
    reader.run("captures");
    const Image before = capture(dll, dll.CaptureImage);
    check(before.code == 0 && !before.null, "DACTA_CaptureImage before the unplug", summary(before));

    reader.run("unplug");
    for (const char* which : {"first", "second"}) {
        const Image got = capture(dll, dll.CaptureImage);
        check((got.code == -1 || got.code == -8) && got.null && got.width == 0 && got.height == 0,
              std::string("DACTA_CaptureImage unplugged, ") + which + ": -1 or -8, no image", summary(got));
    }
    check(dll.Conectado() == -1, "DispositivoNuboConectado unplugged: -1");
    reader.run("plug");
    const Image after = capture(dll, dll.CaptureImage);
    check(after.code == 0 && after.bytes == before.bytes, "DACTA_CaptureImage plugged back", summary(after));

    // Unplugged while a capture waits for the finger: the capture ends.
    reader.run("silent GetDedo");
    reader.run("clear");
    std::thread unplugger([&reader] {
        reader.run("wait 1");
        reader.run("unplug");
    });
    const Image during = capture(dll, dll.CaptureImage);
    unplugger.join();
    check((during.code == -1 || during.code == -8) && during.null,
          "DACTA_CaptureImage unplugged while waiting: -1 or -8, no image", summary(during));
    reader.run("plug");
    reader.run("captures");
    const Image again = capture(dll, dll.CaptureImage);
    check(again.code == 0 && again.bytes == before.bytes, "DACTA_CaptureImage plugged back after that", summary(again));
}

void cancelChecks(const Dacta& dll, Reader& reader) {
    // The reader keeps the capture waiting until told to answer it; the cancel is
    // made meanwhile from another thread and must not wait for the capture.
    reader.run("silent GetDedo");
    reader.run("clear");
    std::atomic<bool> captured{false};
    int cancelResult = 12345;
    bool waitingAtCancel = false;
    std::thread canceller([&] {
        reader.run("wait 1");
        cancelResult = dll.CancelCapture();
        waitingAtCancel = !captured.load();
        reader.run("wait 2");
        reader.run("send -20|0|0|0|");
    });
    const Image got = capture(dll, dll.CaptureImage);
    captured = true;
    canceller.join();
    check(cancelResult == 0 && waitingAtCancel, "DACTA_CancelCapture from a second thread during a capture: 0",
          cancelResult == 0 && waitingAtCancel
              ? ""
              : "got " + std::to_string(cancelResult) + (waitingAtCancel ? "" : ", and the capture had returned"));
    check(got.code == -20 && got.null && got.width == 0 && got.height == 0,
          "DACTA_CaptureImage answered -20 after the cancel", summary(got));
    const std::string sent = reader.requestsDiffer({"GetDedo", "CancelCapture"});
    check(sent.empty(), "the reader got GetDedo, then CancelCapture", sent);

    reader.run("captures");
    const Image next = capture(dll, dll.CaptureImage);
    check(next.code == 0 && !next.null, "DACTA_CaptureImage after the cancel", summary(next));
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

    frameChecks(dll, reader, port);
    imageCaptureChecks(dll, reader);
    fingerprintChecks(dll, reader);
    extractChecks(dll, reader);
    fingerprintRoundTrip(dll, reader, pgm);
    unplugChecks(dll, reader);
    cancelChecks(dll, reader);

    check(freeFailures == 0, "every buffer handed out freed with 0",
          std::to_string(buffersFreed) + " buffers, " + std::to_string(freeFailures) + " failed");
    expectCode("DACTA_Terminate", dll.Terminate(), 0);
    FreeLibrary(module);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
