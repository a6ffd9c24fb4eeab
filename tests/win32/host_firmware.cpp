// DACTA_UpdateFirmware through dacta.dll with real files on the Windows side:
// written here with the Win32 API, sent, and checked against what the reader got.

#include "HostSupport.h"
#include "fixtures/FirmwareCases.h"
#include "fixtures/FirmwareReference.h"

using namespace host;

namespace {

using Bytes = std::vector<unsigned char>;

// A linear congruential generator with a fixed seed, so every run sends the same bytes and a
// failure can be repeated. Unsigned overflow wraps by definition. Bits 16 to 23 are taken because
// the lowest bits of such a generator repeat after a few steps.
Bytes binary(std::size_t count) {
    Bytes bytes(count);
    unsigned x = 777;
    for (std::size_t i = 0; i < count; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = static_cast<unsigned char>(x >> 16);
    }
    return bytes;
}

// A file in the Windows temporary folder holding `bytes`; empty on failure.
std::string writeTempFile(const Bytes& bytes) {
    char folder[MAX_PATH], name[MAX_PATH];
    // With 0 as the number, Windows picks an unused name and creates the file, which is why it is
    // opened with CREATE_ALWAYS below and not CREATE_NEW.
    if (GetTempPathA(MAX_PATH, folder) == 0 || GetTempFileNameA(folder, "fw", 0, name) == 0) return std::string();
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    DWORD written = 0;
    // An empty file is complete once created; a vector without bytes may have a null data pointer,
    // so WriteFile is skipped.
    const bool ok = bytes.empty() ||
                    (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                     written == bytes.size());
    // The handle shares nothing, so the DLL could not open the file while this one is still open.
    CloseHandle(file);
    return ok ? std::string(name) : std::string();
}

// The sizes exercise the base64 ending: 3 and 3000 bytes divide evenly and need no padding, while
// one byte ends in two padding characters.
void fileChecks(const Dacta& dll, Reader& reader) {
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"the three bytes 'abc'", {'a', 'b', 'c'}},
        {"one byte", {0xA5}},
        {"3000 bytes", binary(3000)},
    };
    for (const auto& c : cases) {
        const std::string name = writeTempFile(c.bytes);
        check(!name.empty(), std::string("firmware file of ") + c.name + " written", name);
        // Without a file the call would fail for a reason that has nothing to do with the DLL.
        if (name.empty()) continue;
        reader.run("clear");
        // The reader's own answer: 0 only when the CRC-32 matches the base64 text.
        const int code = dll.UpdateFirmware(name.c_str());
        // The reader's 0 shows that checksum and text agree with each other; comparing with the
        // reference line shows that they also describe this file.
        const std::string sent = reader.requestsDiffer({dacta_test::referenceFirmwareLine(c.bytes)});
        check(code == 0 && sent.empty(), std::string("DACTA_UpdateFirmware of ") + c.name + " in " + name + ": 0",
              std::to_string(code) + sent);
        DeleteFileA(name.c_str());
    }
}

// Only a null pointer gives -3; a name that yields no firmware gives -4, whatever the cause. One
// "clear" and one look at the reader cover all the calls.
void refusalChecks(const Dacta& dll, Reader& reader) {
    const std::string empty = writeTempFile({});
    char folder[MAX_PATH];
    const DWORD folderLength = GetTempPathA(MAX_PATH, folder);
    reader.run("clear");
    expectCode("DACTA_UpdateFirmware(NULL)", dll.UpdateFirmware(nullptr), -3);
    expectCode("DACTA_UpdateFirmware('')", dll.UpdateFirmware(""), -4);
    expectCode("DACTA_UpdateFirmware of an empty file", dll.UpdateFirmware(empty.c_str()), -4);
    expectCode("DACTA_UpdateFirmware of a missing file", dll.UpdateFirmware("C:\\no\\such\\firmware.bin"), -4);
    // If the folder could not be found the buffer holds no path, so the case is left out.
    if (folderLength != 0) expectCode("DACTA_UpdateFirmware of a folder", dll.UpdateFirmware(folder), -4);
    expectCode("DACTA_UpdateFirmware of the NUL device", dll.UpdateFirmware("NUL"), -4);
    const std::string sent = reader.requestsDiffer({});
    check(sent.empty(), "firmware refusals: nothing reaches the reader", sent);
    if (!empty.empty()) DeleteFileA(empty.c_str());
}

// One file serves all the cases, as only the reader's answer changes. Its 100 bytes leave one over
// after 33 groups of three, so this text is padded as well.
void codeChecks(const Dacta& dll, Reader& reader) {
    const Bytes bytes = binary(100);
    const std::string name = writeTempFile(bytes);
    for (const auto& c : dacta_test::kFirmwareCodeCases) {
        reader.run(std::string(c.script) + " UpdateFirmware " + c.text);
        reader.run("clear");
        const int code = dll.UpdateFirmware(name.c_str());
        // The full line must have gone out even where the case ends in an error code.
        const std::string sent = reader.requestsDiffer({dacta_test::referenceFirmwareLine(bytes)});
        check(code == c.code && sent.empty(), std::string("DACTA_UpdateFirmware, reader says ") + c.name,
              std::to_string(code) + sent);
    }
    DeleteFileA(name.c_str());
}

// The refusals need no scripted answer, and codeChecks comes last because its scripts would
// replace the reader's own verdict that fileChecks relies on.
void firmwareChecks(const Dacta& dll, Reader& reader, const Context&) {
    fileChecks(dll, reader);
    refusalChecks(dll, reader);
    codeChecks(dll, reader);
}

}  // namespace

// Makes main run these checks under the heading "firmware".
HOST_CHECKS(50, "firmware", firmwareChecks);
