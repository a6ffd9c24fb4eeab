// DACTA_UpdateFirmware against the simulated reader on a pseudo-terminal: files of
// several sizes checked on the reader's side with a CRC-32 of its own, files that
// send nothing, and the reader's codes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Answers.h"
#include "ReplyLines.h"
#include "SimReader.h"
#include "dacta.h"
#include "fixtures/FirmwareCases.h"
#include "fixtures/FirmwareReference.h"
#include "fixtures/FixedPortReader.h"
#include "fixtures/GuardedCall.h"
#include "fixtures/TempFiles.h"
#include "utils/Utils.h"

using simreader::Millis;
using simreader::Reply;
using Bytes = std::vector<unsigned char>;
using dacta_test::referenceFirmwareLine;

namespace {

using dacta_test::scripted;

// Every byte value, in an order that is not a ramp.
Bytes binary(std::size_t count) {
    Bytes bytes(count);
    unsigned x = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = static_cast<unsigned char>(x >> 16);
    }
    return bytes;
}

// The reader's own check: 0 when the third field is the CRC-32 of the second,
// computed bit by bit here, else -7.
Reply checkedAnswer(const std::string& line) {
    const std::vector<std::string> f = NuboLib::Utils::string_split(line, '|');
    if (f.size() != 3 || f[0] != "UpdateFirmware" || f[1].empty()) return Reply::now("-12\r\n");
    return Reply::now(f[2] == std::to_string(dacta_test::referenceCrc(f[1])) ? "0\r\n" : "-7\r\n");
}

// The line as a reader would echo it wrong in its last byte.
std::string wrongInTheLastByte(std::string line) {
    line.back() = line.back() == 'x' ? 'y' : 'x';
    return line;
}

class FirmwareApi : public dacta_test::FixedPortReader {
protected:
    void SetUp() override {
        FixedPortReader::SetUp();
        sim.on("UpdateFirmware", simreader::Handler(checkedAnswer));
    }

    dacta_test::TempDir files;
};

}  // namespace

TEST_F(FirmwareApi, FilesReachTheReaderWhole) {
    const struct {
        const char* name;
        Bytes bytes;
        bool echo;
    } cases[] = {
        {"the example", {'a', 'b', 'c'}, false},
        {"one byte", {0xA5}, false},
        {"small", binary(1000), false},
        {"a few hundred KB", binary(300 * 1024 + 1), false},
        {"a few hundred KB, echoed first", binary(300 * 1024 + 2), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.echo) {
            sim.on("UpdateFirmware", simreader::Handler([](const std::string& line) {
                       Reply reply = checkedAnswer(line);
                       reply.echo = true;
                       return reply;
                   }));
        }
        const std::string name = files.file(std::string(c.name) + ".bin", c.bytes);
        EXPECT_EQ(DACTA_UpdateFirmware(name.c_str()), 0);
        expectOneMoreRequest(referenceFirmwareLine(c.bytes));
    }
}

// A file whose request line passes the 2 MiB a reply is read into: the reader's
// echo of that line does not count, what follows it does.
TEST_F(FirmwareApi, EchoOfALargeFileDoesNotCountAgainstTheReplyLimit) {
    const Bytes bytes = binary(1800 * 1000);
    const std::string name = files.file("large.bin", bytes);
    const std::string sent = referenceFirmwareLine(bytes);
    ASSERT_GT(sent.size(), std::size_t{2097152});
    const std::string overlong = "0|" + std::string(2097152, 'A') + "\r\n";
    const struct {
        const char* name;
        std::function<Reply(const std::string& line)> answer;
        int code;
    } cases[] = {
        {"the echo in one piece",
         [](const std::string& line) {
             Reply reply = checkedAnswer(line);
             reply.echo = true;
             return reply;
         },
         0},
        {"the echo split before its line end",
         [](const std::string& line) {
             const std::string result = checkedAnswer(line).chunks.front().bytes;
             return Reply::inChunks({{Millis(0), line}, {Millis(200), "\r\n" + result}});
         },
         0},
        // What follows the echo is held to the limit.
        {"a result past the limit after the echo",
         [overlong](const std::string&) { return Reply::echoThen(overlong); }, -1},
        {"a reply past the limit, no echo", [overlong](const std::string&) { return Reply::now(overlong); }, -1},
        // What matched of a line that is no echo after all counts at once: past the
        // limit, the read ends there, also when nothing else comes.
        {"the echo wrong in its last byte, then the result",
         [](const std::string& line) { return Reply::now(wrongInTheLastByte(line) + "\r\n0\r\n"); }, -1},
        {"the echo wrong in its last byte, then nothing",
         [](const std::string& line) { return Reply::now(wrongInTheLastByte(line)); }, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.on("UpdateFirmware", simreader::Handler(c.answer));
        dacta_test::GuardedCall call([&name] { return DACTA_UpdateFirmware(name.c_str()); });
        EXPECT_EQ(call.result([this] { sim.send("\r\n"); }, "DACTA_UpdateFirmware"), c.code);
        expectOneMoreRequest(sent);
    }
}

TEST_F(FirmwareApi, TheReadersDefaultAnswer) {
    simreader::answerFirmware(sim);
    const std::string name = files.file("fw.bin", binary(4096));
    EXPECT_EQ(DACTA_UpdateFirmware(name.c_str()), 0);
    expectOneMoreRequest(referenceFirmwareLine(binary(4096)));
}

TEST_F(FirmwareApi, NoFirmwareSendsNothing) {
    const std::string empty = files.file("empty.bin", {});
    const std::string folder = files.directory("folder");
    const std::string fifo = files.fifo("fifo");
    const struct {
        const char* name;
        const char* file;
        int code;
    } cases[] = {
        {"null name", nullptr, -3},
        {"empty name", "", -4},
        {"missing file", "/nonexistent/firmware.bin", -4},
        {"empty file", empty.c_str(), -4},
        {"directory", folder.c_str(), -4},
        {"FIFO", fifo.c_str(), -4},
        {"character device", "/dev/null", -4},
    };
    const std::string good = files.file("good.bin", {1, 2, 3, 4});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DACTA_UpdateFirmware(c.file), c.code);
        // Nothing went out: the next line the reader gets is this one.
        EXPECT_EQ(DACTA_UpdateFirmware(good.c_str()), 0);
        expectOneMoreRequest(referenceFirmwareLine({1, 2, 3, 4}));
    }
}

TEST_F(FirmwareApi, TheReadersCodes) {
    const std::string name = files.file("fw.bin", binary(100));
    for (const auto& c : dacta_test::kFirmwareCodeCases) {
        SCOPED_TRACE(c.name);
        sim.on("UpdateFirmware", scripted(c.script, c.text));
        EXPECT_EQ(DACTA_UpdateFirmware(name.c_str()), c.code);
        expectOneMoreRequest(referenceFirmwareLine(binary(100)));
    }
}

// The file is read once: rewritten as soon as the reader has the line, the echo
// still matches what was sent.
TEST_F(FirmwareApi, FileReadOncePerUpdate) {
    const std::string name = files.file("fw.bin", {'a', 'b', 'c'});
    sim.on("UpdateFirmware", simreader::Handler([this](const std::string&) {
               files.file("fw.bin", {'x', 'y', 'z'});
               return Reply::echoThen("0\r\n");
           }));
    EXPECT_EQ(DACTA_UpdateFirmware(name.c_str()), 0);
    expectOneMoreRequest("UpdateFirmware|YWJj|2247733310");
}
