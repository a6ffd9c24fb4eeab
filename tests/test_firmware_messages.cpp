// The firmware update's messages: the request built from the file, the files that
// give no request, the status reply and its validation.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "ReplyLines.h"
#include "fixtures/FirmwareReference.h"
#include "fixtures/TempFiles.h"
#include "transactions/Firmware.h"
#include "fixtures/HandOver.h"

using namespace NuboLib::Transactions;
using Bytes = std::vector<unsigned char>;
using dacta_test::referenceFirmwareLine;

namespace {

// Checks the update request built from a file on disk and the reply that answers it. Tests write
// bytes into a temporary directory, hand the path to a transaction and compare the pulled line
// with a reference line; a file that cannot serve as firmware gives an empty line. The request
// keeps only the pointer to the file name, so the path string must outlive its use. Without a
// known sent line, recognising an echo depends on what the file holds at that moment. This helper
// fills 512 bytes with 0 to 255 twice, as the cast wraps 256 to 0.
Bytes allByteValues() {
    Bytes bytes(512);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i);
    return bytes;
}

// Takes a pointer so that a null name can be tested as well. An empty result means no request
// could be built.
std::string requestFor(const char* name) {
    UpdateFirmware t(nullptr);
    t.request.setFilename(name);
    return t.request.pullMessageToSend();
}

// A regular file whose size says more than its reading yields, when this system has one.
const char* const kShortSysfsFile = "/sys/devices/system/cpu/online";

}  // namespace

// The last field is the CRC-32 of the base64 text "YWJj", not of the file's bytes "abc".
TEST(FirmwareRequest, TheExample) {
    dacta_test::TempDir dir;
    const std::string abc = dir.file("abc.bin", {'a', 'b', 'c'});
    EXPECT_EQ(requestFor(abc.c_str()), "UpdateFirmware|YWJj|2247733310");
}

// The short files pin the padding: one byte ends in two '=' signs, two bytes in one. The row with
// zeros inside shows that the content is taken by its length and does not stop at the first zero,
// as a C string would.
TEST(FirmwareRequest, FilesAgainstTheReference) {
    dacta_test::TempDir dir;
    const struct {
        const char* name;
        Bytes bytes;
        const char* ending;  // of the base64 field
    } cases[] = {
        {"one byte", {0xFF}, "/w=="},
        {"two bytes", {0x00, 0x10}, "ABA="},
        {"every byte value, twice", allByteValues(), nullptr},
        {"zero bytes inside", {0, 0, 'x', 0}, nullptr},
        {"300 KB", simreader::pattern(300 * 1024 + 1), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = dir.file(std::string(c.name) + ".bin", c.bytes);
        const std::string line = requestFor(name.c_str());
        EXPECT_EQ(line, referenceFirmwareLine(c.bytes));
        if (c.ending) {
            // Cuts off the checksum field, so the last four characters are the final base64 group:
            // "UpdateFirmware|/w==|..." becomes "UpdateFirmware|/w==", which ends in "/w==".
            const std::string payloadEnd = line.substr(0, line.rfind('|'));
            EXPECT_EQ(payloadEnd.substr(payloadEnd.size() - 4), c.ending);
        }
    }
}

TEST(FirmwareRequest, NoRequestWithoutFirmware) {
    dacta_test::TempDir dir;
    const std::string empty = dir.file("empty.bin", {});
    const std::string folder = dir.directory("folder");
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so
    // the file type has to be known before any open. Otherwise this case would hang instead of
    // failing.
    const std::string fifo = dir.fifo("fifo");
    const std::string unreadable = dir.file("unreadable.bin", {1, 2, 3});
    ::chmod(unreadable.c_str(), 0);
    // For root the row is pointed at the empty file instead, so it expects "" either way.
    const bool root = ::geteuid() == 0;  // root reads it all the same
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"no name", nullptr},
        {"empty name", ""},
        {"missing file", "/nonexistent/firmware.bin"},
        {"empty file", empty.c_str()},
        {"directory", folder.c_str()},
        {"FIFO, never opened", fifo.c_str()},
        {"character device", "/dev/null"},
        {"unreadable file", root ? empty.c_str() : unreadable.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(requestFor(c.file), "");
        UpdateFirmware t(nullptr);
        // Asked directly as well, to show that the refusal already happens in the reading and not
        // only when the line is built.
        EXPECT_EQ(t.request.readFile(c.file), "");
    }
}

// A file that yields fewer bytes than its size promises must give nothing at all, so that a
// truncated firmware is not sent with a checksum that fits it.
TEST(FirmwareRequest, ShortReadGivesNoRequest) {
    struct stat status {};
    // sysfs usually reports a whole page, such as 4096, for a file holding a few characters like
    // "0-7". Where the file is absent or its size is no larger than 8, the condition cannot be
    // produced and the test is skipped.
    if (::stat(kShortSysfsFile, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 8)
        GTEST_SKIP() << "no sysfs file larger than its content here";
    UpdateFirmware t(nullptr);
    EXPECT_EQ(t.request.readFile(kShortSysfsFile), "");
    EXPECT_EQ(requestFor(kShortSysfsFile), "");
}

TEST(FirmwareRequest, FilenameAndReadFile) {
    dacta_test::TempDir dir;
    const Bytes bytes = allByteValues();
    const std::string name = dir.file("all.bin", bytes);
    UpdateFirmware t(nullptr);
    EXPECT_EQ(t.request.getFilename(), nullptr);
    t.request.setFilename(name.c_str());
    EXPECT_EQ(t.request.getFilename(), name.c_str());  // kept, not copied
    const std::string content = t.request.readFile(name.c_str());
    // Compared as bytes: this is the raw content, before base64, and it contains zeros.
    EXPECT_EQ(Bytes(content.begin(), content.end()), bytes);
}

// Only code 0 validates here. The notice 3 and the errors -12 and -17 keep their code but fail
// validation, unlike the factory commands, where such codes pass.
TEST(FirmwareReply, Table) {
    dacta_test::TempDir dir;
    const std::string abc = dir.file("abc.bin", {'a', 'b', 'c'});
    const std::string echo = "UpdateFirmware|YWJj|2247733310";
    const struct {
        const char* name;
        std::string received;
        int code;
        const char* text;
        bool valid;
    } cases[] = {
        {"0", "0", 0, "0", true},
        {"0 and line end", "0\r\n", 0, "0", true},
        {"echo, then 0", echo + "\r\n0\r\n", 0, "0", true},
        {"a notice", "3\r\n", 3, "3", false},
        {"invalid firmware", "-12\r\n", -12, "-12", false},
        {"newer firmware installed", "-17\r\n", -17, "-17", false},
        {"two fields", "0|1\r\n", -1, "0|1", false},
        {"not a number", "ok\r\n", -1, "", false},
        {"only the echo", echo + "\r\n", -1, "", false},
        {"nothing", "", -1, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFirmware t(nullptr);
        t.request.setFilename(abc.c_str());
        std::string received = c.received;
        t.response.pushReceivedMessage(received);
        EXPECT_EQ(t.response.code, c.code);
        EXPECT_EQ(t.response.text, c.text);
        EXPECT_EQ(t.validateTransaction(), c.valid);
    }
}

// The echo is the line that went out: a file rewritten before the reply came does
// not matter once the sent line is known; without it the file is read again.
TEST(FirmwareReply, EchoOfTheSentLine) {
    dacta_test::TempDir dir;
    const std::string name = dir.file("fw.bin", {'a', 'b', 'c'});
    for (bool sentLineKnown : {true, false}) {
        SCOPED_TRACE(sentLineKnown ? "sent line known" : "rebuilt from the file");
        // Puts the first content back, since the previous round left "xyz" in the file.
        dir.file("fw.bin", {'a', 'b', 'c'});
        UpdateFirmware t(nullptr);
        t.request.setFilename(name.c_str());
        const std::string sent = t.request.pullMessageToSend();
        dir.file("fw.bin", {'x', 'y', 'z'});
        std::string received = sent + "\r\n0\r\n";
        if (sentLineKnown) {
            dacta_test::handOver(t.response, received, sent);
        } else {
            t.response.pushReceivedMessage(received);
        }
        // With the sent line known, the echo is dropped and 0 remains. Without it, the request is
        // rebuilt from "xyz", the echo no longer matches, and the reply has two lines where one is
        // allowed, hence -1.
        EXPECT_EQ(t.response.code, sentLineKnown ? 0 : -1);
        EXPECT_EQ(t.validateTransaction(), sentLineKnown);
    }
}
