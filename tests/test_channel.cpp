// The serial channel against the simulated reader, over real pseudo-terminals.

#include <fcntl.h>
#include <termios.h>

#include <cerrno>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/ChannelSupport.h"
#include "transactions/Template.h"

using namespace channeltest;
using NuboLib::Comm::CommChannel;
using NuboLib::Comm::SerialPort::kNoHandle;
using NuboLib::Transactions::WaitNoFinger;

namespace {

// Runs `body` with std::cerr captured and returns what it printed.
template <class Body>
std::string captured(std::ostream& stream, Body body) {
    // Works for any output stream, as the tests also capture `std::cout`. The stream writes into
    // `text` only while `body` runs; its old buffer must be back before `text` goes out of scope,
    // or the stream would keep a pointer to a destroyed buffer.
    std::ostringstream text;
    std::streambuf* old = stream.rdbuf(text.rdbuf());
    body();
    stream.rdbuf(old);
    return text.str();
}

template <class Body>
std::string capturedErr(Body body) {
    return captured(std::cerr, body);
}

// The steps run in this order and stop at the first that fails. The purge comes before the send,
// so that old input can't be taken for the answer and the new answer can't be thrown away.
int runWaitNoFinger(CommChannel& channel) {
    WaitNoFinger transaction(&channel);
    if (!channel.purgeCommPort() || !channel.sendToChannel(transaction.request) ||
        !channel.receiveFromChannel(transaction.response) || !transaction.validateTransaction()) {
        // Stands for a failed step. It differs from the reply codes the tests use, so a channel
        // failure is not mistaken for a reader's answer.
        return -100;
    }
    return transaction.response.code;
}

}  // namespace

TEST_F(ChannelTest, OpenTwiceKeepsThePortOpenAndUsable) {
    sim.on("WaitNoFinger", Reply::now("0\r\n"));
    // The fixture has already opened the channel, so a second open reports false. That false must
    // not disturb the open handle, which the round trip below proves.
    EXPECT_FALSE(channel.openChannel());
    EXPECT_TRUE(channel.opened);
    EXPECT_TRUE(channel.isChannelOpened());
    EXPECT_EQ(runWaitNoFinger(channel), 0);
}

TEST_F(ChannelTest, LineIsRawEightBitsAtFourMegabaud) {
    termios settings{};
    // Reads the settings back through the channel's own descriptor, so the test sees what the
    // terminal really took over and not what was asked for.
    ASSERT_EQ(::tcgetattr(static_cast<int>(channel.handle), &settings), 0);
    EXPECT_EQ(::cfgetospeed(&settings), static_cast<speed_t>(B4000000));
    // Masking first and comparing with CS8 alone checks two things at once: eight data bits are
    // set, and parity, the second stop bit, hardware flow control and hang-up on close are all
    // off.
    EXPECT_EQ(settings.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL), static_cast<tcflag_t>(CS8));
    // Any of these would change the input: ICRNL, for example, turns a carriage return into a line
    // feed, ISTRIP drops the eighth bit, and IXON takes two control characters out of the data.
    EXPECT_EQ(settings.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP), 0u);
    EXPECT_EQ(settings.c_oflag & OPOST, 0u);
    // With ICANON a read would wait for whole lines, and with ECHO the terminal would send the
    // reader's own replies back to it.
    EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
}

TEST_F(ChannelTest, PortIsNotShared) {
    CommChannel second(sim.path());
    // The failed open is expected, so its message is captured and checked instead of landing in
    // the test output.
    const std::string message = capturedErr([&] { EXPECT_FALSE(second.openChannel()); });
    // TIOCEXCL refuses a second opener (EBUSY); root passes it and meets the lock.
    EXPECT_TRUE(message == "CreateFile failed with error: " + std::to_string(EBUSY) + "\n" ||
                message == "CreateFile failed with error: " + std::to_string(EWOULDBLOCK) + "\n")
        << message;
    // A failed open must leave no handle behind, so the same object can try again once the port is
    // free.
    EXPECT_EQ(second.handle, kNoHandle);
    // Once released, the next channel gets it.
    EXPECT_TRUE(channel.closeChannel());
    EXPECT_TRUE(second.openChannel());
}

TEST(Channel, MissingPortFailsWithItsMessage) {
    CommChannel channel("/nonexistent-dacta-dir/ttyACM9");
    const std::string message = capturedErr([&] { EXPECT_FALSE(channel.openChannel()); });
    EXPECT_EQ(message, "CreateFile failed with error: " + std::to_string(ENOENT) + "\n");
    EXPECT_FALSE(channel.opened);
    EXPECT_EQ(channel.handle, kNoHandle);
}

TEST(Channel, NeverOpenedChannelDoesNothing) {
    // The path does not exist, but no open is tried here. Each call has to cope with the missing
    // handle: those that return bool say false and those that count bytes say 0.
    CommChannel channel("/nonexistent-dacta-dir/ttyACM9");
    WaitNoFinger transaction(&channel);
    unsigned char byte = 'x';
    // Holds a known text so that a read that clears or overwrites its argument on failure would
    // show.
    std::string text = "unchanged";
    EXPECT_EQ(channel.handle, kNoHandle);
    EXPECT_FALSE(channel.isChannelOpened());
    EXPECT_FALSE(channel.closeChannel());
    EXPECT_FALSE(channel.sendToChannel(transaction.request));
    EXPECT_FALSE(channel.receiveFromChannel(transaction.response));
    // A receive that fails leaves the response at its initial -1.
    EXPECT_EQ(transaction.response.code, -1);
    EXPECT_EQ(channel.read(text), 0);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(channel.read(&byte, 1), 0);
    // Only the byte write reports to `std::cout`, with EBADF for the missing handle. The inner
    // check of the return value runs inside the captured body.
    EXPECT_EQ(captured(std::cout, [&] { EXPECT_EQ(channel.write(&byte, 1), 0); }),
              "Error: " + std::to_string(EBADF) + "\n");
    EXPECT_EQ(channel.write(std::string("x")), 0u);
    EXPECT_EQ(channel.clearRxBytes(), 0);
    EXPECT_EQ(channel.bytesAvailable(), 0u);
    EXPECT_FALSE(channel.purgeCommPort());
    EXPECT_FALSE(channel.flushCommPort());
}

// The line feed marks the end of a request, so the channel appends exactly one and removes those
// in the text. Otherwise "A\nB" would reach the reader as two requests instead of "AB".
TEST_F(ChannelTest, FramesEachRequestAsOneLine) {
    const struct {
        const char* name;
        const char* request;
        const char* wire;
        const char* line;
    } cases[] = {
        {"line feed inside is dropped", "A\nB", "AB\n", "AB"},
        {"carriage return is kept", "X\r", "X\r\n", "X\r"},
        {"empty request is a bare line end", "", "\n", ""},
        {"line feeds around are dropped", "\n\nWaitNoFinger\n", "WaitNoFinger\n", "WaitNoFinger"},
    };
    // The simulator's record covers all requests so far, so the expected bytes are added up too: 3
    // + 3 + 1 + 13 = 20 over the four cases.
    std::string wire;
    std::vector<std::string> lines;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Line request(c.request);
        EXPECT_TRUE(channel.sendToChannel(request)) << c.wire;
        wire += c.wire;
        lines.push_back(c.line);
    }
    // The bytes arrive on the other side some time after the send returns, so the comparison has
    // to wait for the full count.
    ASSERT_TRUE(sim.waitForBytes(wire.size()));
    EXPECT_EQ(sim.received(), wire);
    EXPECT_EQ(sim.requests(), lines);
}

TEST_F(ChannelTest, LongRequestArrivesIntact) {
    std::string text(40000, ' ');
    // The letters repeat every 26 bytes, so most lost or swapped pieces would show, which a run of
    // one letter would hide.
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('A' + i % 26);
    text.replace(0, 5, "Long|");
    Line request(text);
    EXPECT_TRUE(channel.sendToChannel(request));
    // 40000 bytes of text and the line feed that the channel adds.
    ASSERT_TRUE(sim.waitForBytes(40001));
    EXPECT_EQ(sim.received(), text + "\n");
    ASSERT_EQ(sim.requestCount(), 1u);
    EXPECT_EQ(sim.requests()[0], text);
}

TEST_F(ChannelTest, RepliesAsTheReaderSendsThem) {
    const struct {
        const char* name;
        Reply reply;
        // The text handed to the reply, with its line end still on. `RecordedReply` keeps it
        // before the normal parsing runs.
        const char* got;
        int code;
    } cases[] = {
        {"line end alone", Reply::now("0\r\n"), "0\r\n", 0},
        // The echo of the line sent is taken off before the reply gets the text.
        {"echo and result at once", Reply::now("WaitNoFinger\r\n-3\r\n"), "-3\r\n", -3},
        // The result comes long after the echo: one receive returns it.
        {"echo, result later", Reply::echoThen("0\r\n", Millis(300)), "0\r\n", 0},
        {"echo split, result later",
         Reply::inChunks({{Millis(0), "WaitNo"}, {Millis(200), "Finger\r\n"}, {Millis(300), "2\r\n"}}),
         "2\r\n", 2},
        // The echo's line end comes with the first byte of the result: the rest is waited for.
        {"echo with the start of the result, the rest later",
         Reply::inChunks({{Millis(0), "-"}, {Millis(200), "3\r\n"}}, true), "-3\r\n", -3},
        // Only the request's own echo keeps the read going.
        {"other line", Reply::now("Busy\r\n"), "Busy\r\n", -1},
    };
    for (const auto& c : cases) {
        sim.on("WaitNoFinger", c.reply);
        RecordedReply reply;
        ASSERT_TRUE(waitNoFinger(reply)) << c.name;
        EXPECT_EQ(reply.got, c.got) << c.name;
        EXPECT_EQ(reply.code, c.code) << c.name;
    }
}

// Reads far longer than the platform's pieces: kept whole, and cut at the read's
// first zero byte, whose line end still ends the reply.
TEST_F(ChannelTest, LongReadsAndZeroBytes) {
    // For the third case the first read holds "5", a zero byte and 100000 letters without a line
    // end. It is cut to "5", the read goes on, and the "\r\n" that comes 300 ms later completes
    // "5\r\n".
    const std::string as(300000, 'A'), bs(100000, 'B');
    const std::string zero(1, '\0');
    const struct {
        const char* name;
        Reply reply;
        std::string got;
    } cases[] = {
        {"long reply", Reply::now("0|" + as + "\r\n"), "0|" + as + "\r\n"},
        {"zero byte far into a read", Reply::now(as + zero + bs + "\r\n"), as},
        {"zero byte, line end in the next read",
         Reply::inChunks({{Millis(0), "5" + zero + bs}, {Millis(300), "\r\n"}}), "5\r\n"},
    };
    for (const auto& c : cases) {
        sim.on("WaitNoFinger", c.reply);
        RecordedReply reply;
        ASSERT_TRUE(waitNoFinger(reply)) << c.name;
        EXPECT_EQ(reply.got, c.got) << c.name;
    }
}

// A line end ends the read once the text holds a whole line besides the echo: the
// chunk that ends the echo and starts the result does not.
TEST_F(ChannelTest, ReadEndsOnceALineBesidesTheEchoIsWhole) {
    // After the second chunk the text is "WaitNoFinger\r\n0": it has a line end, but that one
    // belongs to the echo. A read that stopped at the first line end would hand over "0" without
    // its end and leave "\r\n" in the port.
    sim.on("WaitNoFinger",
           Reply::inChunks({{Millis(0), "WaitNo"}, {Millis(300), "Finger\r\n0"}, {Millis(300), "\r\n"}}));
    RecordedReply reply;
    ASSERT_TRUE(waitNoFinger(reply));
    EXPECT_EQ(reply.got, "0\r\n");
    EXPECT_EQ(reply.code, 0);
    // Parsing takes the line end off, so `text` is shorter than `got`.
    EXPECT_EQ(reply.text, "0");
    // Nothing of the reply is left in the port.
    EXPECT_EQ(channel.bytesAvailable(), 0u);
    sim.on("WaitNoFinger", Reply::now("1\r\n"));
    RecordedReply next;
    ASSERT_TRUE(waitNoFinger(next));
    EXPECT_EQ(next.got, "1\r\n");
}

// A host's own exchange, sendToChannel then receiveFromChannel, reads as the road
// does: past the echo of the line it sent and past the echoes of lines sent alone,
// until another line is whole, or a chunk cut at a zero byte ends it. The reply is
// handed the text with its echo.
TEST_F(ChannelTest, HostExchangeReadsPastTheEchoes) {
    Line cancel("CancelCapture");
    ASSERT_TRUE(channel.sendLineAlone(cancel));
    ASSERT_TRUE(sim.waitForRequests(1));
    const std::string zero(1, '\0');
    const struct {
        const char* name;
        Reply reply;
        std::string got;
        int code;
    } cases[] = {
        {"echo, result later", Reply::echoThen("0\r\n", Millis(200)), "WaitNoFinger\r\n0\r\n", 0},
        {"echo split, result later",
         Reply::inChunks({{Millis(0), "WaitNo"}, {Millis(200), "Finger\r\n"}, {Millis(200), "2\r\n"}}),
         "WaitNoFinger\r\n2\r\n", 2},
        {"echo with the start of the result, the rest later",
         Reply::inChunks({{Millis(0), "-"}, {Millis(200), "3\r\n"}}, true), "WaitNoFinger\r\n-3\r\n", -3},
        {"zero byte in the result after the echo", Reply::echoThen("5" + zero + "\r\n", Millis(200)),
         "WaitNoFinger\r\n5", 5},
        {"the echo of a line sent alone in between",
         Reply::inChunks({{Millis(0), "WaitNoFinger\r\nCancelCapture\r\n"}, {Millis(200), "0\r\n"}}),
         "WaitNoFinger\r\n0\r\n", 0},
        {"other line", Reply::now("Busy\r\n"), "Busy\r\n", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.on("WaitNoFinger", c.reply);
        NuboLib::Transactions::Messages::EnvioWaitNoFinger request;
        RecordedReply reply;
        reply.request = &request;
        ASSERT_TRUE(channel.purgeCommPort() && channel.sendToChannel(request) && channel.receiveFromChannel(reply));
        EXPECT_EQ(reply.got, c.got);
        EXPECT_EQ(reply.code, c.code);
    }
    // A library transaction run by a host the same way.
    sim.on("DeleteAll", Reply::echoThen("2\r\n", Millis(200)));
    NuboLib::Transactions::DeleteAll deleteAll(&channel);
    ASSERT_TRUE(channel.purgeCommPort() && channel.sendToChannel(deleteAll.request) &&
                channel.receiveFromChannel(deleteAll.response));
    EXPECT_EQ(deleteAll.response.code, 2);
}

// The limit holds what is kept, the echo aside, when a read round starts: a text of
// exactly 2,097,151 bytes whose line end is still to come is read whole; one byte
// more is refused.
TEST_F(ChannelTest, LimitHoldsWhatIsKeptWhenARoundStarts) {
    for (const std::size_t size : {std::size_t{2097151}, std::size_t{2097152}}) {
        const std::string as(size, 'A');
        const bool fits = size == 2097151;
        for (const bool host : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (host ? " bytes, a host's exchange" : " bytes, the road"));
            sim.on("WaitNoFinger", Reply::inChunks({{Millis(0), as}, {Millis(200), "\r\n"}}, true));
            NuboLib::Transactions::Messages::EnvioWaitNoFinger request;
            RecordedReply reply;
            reply.request = &request;
            const bool read = host ? channel.purgeCommPort() && channel.sendToChannel(request) &&
                                         channel.receiveFromChannel(reply)
                                   : waitNoFinger(reply);
            EXPECT_EQ(read, fits);
            if (fits) {
                EXPECT_EQ(reply.got, (host ? "WaitNoFinger\r\n" : "") + as + "\r\n");
            }
        }
    }
}

TEST_F(ChannelTest, StaleInputIsDroppedBeforeTheRequest) {
    sim.on("WaitNoFinger", Reply::now("0\r\n"));
    // Shaped like a complete reply with its echo, so if it were not dropped it would be read as
    // code -5 instead of 0.
    const std::string stale = "WaitNoFinger\r\n-5\r\nnoise";
    sim.send(stale);
    // All 23 bytes must be in the port before the purge. Any that came later would survive it and
    // mix with the real reply.
    ASSERT_TRUE(eventually([&] { return channel.bytesAvailable() == stale.size(); }));
    RecordedReply reply;
    ASSERT_TRUE(waitNoFinger(reply));
    EXPECT_EQ(reply.got, "0\r\n");
    EXPECT_EQ(reply.code, 0);
}

TEST_F(ChannelTest, ReplyArrivingBeforeTheReceiveIsKept) {
    sim.on("WaitNoFinger", Reply::now("0\r\n"));
    WaitNoFinger transaction(&channel);
    // The purge belongs before the send. If the receive also cleared the input at its start, this
    // early answer would be lost and the receive would wait for one that never comes.
    ASSERT_TRUE(channel.purgeCommPort());
    ASSERT_TRUE(channel.sendToChannel(transaction.request));
    // The whole answer is waiting before the receive starts.
    ASSERT_TRUE(eventually([&] { return channel.bytesAvailable() == 3; }));
    ASSERT_TRUE(channel.receiveFromChannel(transaction.response));
    EXPECT_TRUE(transaction.validateTransaction());
    EXPECT_EQ(transaction.response.code, 0);
}

TEST_F(ChannelTest, UnplugTurnsTheProbeFalseUntilClosed) {
    sim.on("WaitNoFinger", Reply::now("0\r\n"));
    EXPECT_TRUE(channel.isChannelOpened());
    // Saved now because `closeChannel` resets the handle, and the number is needed afterwards to
    // ask the system whether the descriptor is really closed.
    const int descriptor = static_cast<int>(channel.handle);
    sim.unplug();
    EXPECT_FALSE(channel.isChannelOpened());
    // The flag records that the channel was opened, while `isChannelOpened` tests the port itself.
    // Closing can't depend on the probe, or an unplugged port would keep its descriptor.
    EXPECT_TRUE(channel.opened);
    WaitNoFinger transaction(&channel);
    EXPECT_FALSE(channel.receiveFromChannel(transaction.response));  // a hang-up, not a wait

    EXPECT_TRUE(channel.closeChannel());
    EXPECT_FALSE(channel.opened);
    EXPECT_EQ(channel.handle, kNoHandle);
    EXPECT_EQ(::fcntl(descriptor, F_GETFD), -1);  // closed although the probe failed
    // There is nothing left to close, so a second close reports false.
    EXPECT_FALSE(channel.closeChannel());

    CommChannel absent(sim.path());
    const std::string message = capturedErr([&] { EXPECT_FALSE(absent.openChannel()); });
    EXPECT_EQ(message, "CreateFile failed with error: " + std::to_string(ENOENT) + "\n");

    sim.plug();
    // A channel with a new handle is needed after plugging in again, as the old descriptor was
    // closed.
    CommChannel back(sim.path());
    ASSERT_TRUE(back.openChannel());
    EXPECT_EQ(runWaitNoFinger(back), 0);
}

TEST_F(ChannelTest, DestroyingAnUnpluggedChannelReleasesThePort) {
    int descriptor = -1;
    {
        CommChannel other(sim.path());
        // The port is exclusive, so the fixture's channel has to let go before `other` can open
        // it.
        ASSERT_TRUE(channel.closeChannel());
        ASSERT_TRUE(other.openChannel());
        descriptor = static_cast<int>(other.handle);
        // Unplugged inside the block, so the destructor runs at the closing brace while the port
        // is already gone.
        sim.unplug();
    }
    // `fcntl` fails on a closed descriptor, so -1 here means that the destructor released it.
    EXPECT_EQ(::fcntl(descriptor, F_GETFD), -1);
}

TEST_F(ChannelTest, ByteOperations) {
    // Nothing waiting: clearing returns at once.
    EXPECT_EQ(channel.clearRxBytes(), 0);
    unsigned char buffer[16] = {};
    // Lengths of zero and below return 0 at once, with nothing waiting in the port that could end
    // a read.
    EXPECT_EQ(channel.read(buffer, 0), 0);
    EXPECT_EQ(channel.read(buffer, -1), 0);
    EXPECT_EQ(channel.write(buffer, 0), 0);

    const unsigned char hello[] = {'H', 'i', '\n'};
    // The byte write adds no line feed of its own, unlike `sendToChannel`, so the buffer has to
    // bring the one that ends the line "Hi".
    EXPECT_EQ(channel.write(hello, 3), 3);
    EXPECT_TRUE(channel.flushCommPort());
    ASSERT_TRUE(sim.waitForRequests(1));
    EXPECT_EQ(sim.requests()[0], "Hi");

    sim.send("abc");
    ASSERT_TRUE(eventually([&] { return channel.bytesAvailable() == 3; }));
    EXPECT_EQ(channel.read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, buffer + 3), "abc");

    sim.send("leftover");
    ASSERT_TRUE(eventually([&] { return channel.bytesAvailable() == 8; }));
    // The result is 0 even though eight bytes were dropped, so it is not a count of what was
    // cleared.
    EXPECT_EQ(channel.clearRxBytes(), 0);
    EXPECT_EQ(channel.bytesAvailable(), 0u);
}

TEST_F(ChannelTest, PlainReadReturnsTheTextAndItsLength) {
    sim.send("0\r\n");
    std::string text;
    // The length counts the line end, which stays in the text.
    EXPECT_EQ(channel.read(text), 3);
    EXPECT_EQ(text, "0\r\n");
}
