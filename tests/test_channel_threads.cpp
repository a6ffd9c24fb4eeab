// The channel used from two threads at once, as the facade's cancel does.

#include <string>
#include <thread>
#include <vector>

#include "fixtures/ChannelSupport.h"

using namespace channeltest;
using NuboLib::Transactions::WaitNoFinger;

TEST_F(ChannelTest, WriteGoesOutWhileAnotherThreadReceives) {
    // The reader holds back its answer until it is cancelled, as in a capture.
    sim.on("WaitNoFinger", Reply::echoThen("", Millis(0)));
    // The answer to the cancel line is what ends the waiting receive: "1\r\n" goes to the
    // capture's response, as no one else is reading.
    sim.on("CancelCapture", Reply::now("1\r\n"));
    WaitNoFinger capture(&channel);
    bool received = false;
    std::thread waiter([&] {
        received = channel.purgeCommPort() && channel.sendToChannel(capture.request) &&
                   channel.receiveFromChannel(capture.response);
    });
    // The cancel must not start before the capture's request is out. That fixes the order checked
    // at the end and puts the waiter past its purge, which could otherwise drop the cancel's
    // answer.
    ASSERT_TRUE(sim.waitForRequests(1));
    Line cancel("CancelCapture");
    EXPECT_TRUE(channel.sendToChannel(cancel));
    // `received` and the response are written by the other thread, so they may be read only after
    // the join.
    waiter.join();
    EXPECT_TRUE(received);
    EXPECT_EQ(capture.response.code, 1);
    EXPECT_EQ(sim.requests(), (std::vector<std::string>{"WaitNoFinger", "CancelCapture"}));
}

TEST_F(ChannelTest, RequestLinesNeverInterleave) {
    // A long line gives the short ones many chances to land in its middle if sending were not one
    // unit.
    std::string longLine(40000, 'x');
    longLine.replace(0, 5, "Long|");
    constexpr int kLong = 3;
    constexpr int kCancels = 20;
    std::thread writer([&] {
        Line request(longLine);
        for (int i = 0; i < kLong; ++i) EXPECT_TRUE(channel.sendToChannel(request));
    });
    Line cancel("CancelCapture");
    for (int i = 0; i < kCancels; ++i) EXPECT_TRUE(channel.sendToChannel(cancel));
    writer.join();
    ASSERT_TRUE(sim.waitForRequests(kLong + kCancels));
    // The order in which the two threads get their turn is open, so only whole lines are counted:
    // 3 long and 20 short, 23 in all. A mixed line would match neither text.
    int longs = 0;
    int cancels = 0;
    for (const std::string& line : sim.requests()) {
        if (line == longLine) {
            ++longs;
        } else {
            EXPECT_EQ(line, "CancelCapture");
            ++cancels;
        }
    }
    EXPECT_EQ(longs, kLong);
    EXPECT_EQ(cancels, kCancels);
}

TEST_F(ChannelTest, UnplugEndsAPendingReceive) {
    sim.on("WaitNoFinger", Reply::silent());
    WaitNoFinger transaction(&channel);
    // Starts as true so that the false below must have come from the waiter.
    bool received = true;
    std::thread waiter([&] {
        received = channel.sendToChannel(transaction.request) &&
                   channel.receiveFromChannel(transaction.response);
    });
    // With the request already at the reader, the unplug hits the receive and not the send.
    ASSERT_TRUE(sim.waitForRequests(1));
    sim.unplug();
    waiter.join();
    EXPECT_FALSE(received);
    EXPECT_EQ(transaction.response.code, -1);
    EXPECT_FALSE(channel.isChannelOpened());
    EXPECT_TRUE(channel.closeChannel());
}
