#pragma once
// What the channel tests share: a simulated reader on a real pseudo-terminal, a
// channel opened on it, and the facade's road for one transaction.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "SimReader.h"
#include "comm/CommChannel.h"
#include "comm/ICommSendMessage.h"
#include "transactions/WaitNoFinger.h"

namespace channeltest {

using simreader::Chunk;
using simreader::Millis;
using simreader::Reply;

// A request line given as it is.
struct Line : NuboLib::Comm::ICommSendMessage {
    explicit Line(std::string t) : text(std::move(t)) {}
    std::string pullMessageToSend() override { return text; }
    std::string text;
};

// WaitNoFinger's reply, keeping the exact text the channel handed over.
struct RecordedReply : NuboLib::Transactions::Messages::RetornoWaitNoFinger {
    void pushReceivedMessage(std::string& received) override {
        got = received;
        RetornoWaitNoFinger::pushReceivedMessage(received);
    }
    std::string got;
};

// Polls for a condition that the other side makes true soon; false after a generous limit.
template <class Condition>
bool eventually(Condition condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(channel.openChannel()); }

    // The transaction road: drop stale input, send, receive.
    bool exchange(NuboLib::Comm::ICommSendMessage& request, NuboLib::Comm::ICommReceiveMessage& reply) {
        return channel.purgeCommPort() && channel.sendToChannel(request) &&
               channel.receiveFromChannel(reply);
    }

    // One WaitNoFinger round trip; the text received lands in `reply.got`.
    bool waitNoFinger(RecordedReply& reply) {
        NuboLib::Transactions::Messages::EnvioWaitNoFinger request;
        reply.request = &request;
        const bool ok = exchange(request, reply);
        reply.request = nullptr;
        return ok;
    }

    simreader::SimReader sim;
    NuboLib::Comm::CommChannel channel{sim.path()};
};

}  // namespace channeltest
