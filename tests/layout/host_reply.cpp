// A host that declares the reply interface from its published layout, not from the
// library's header, and receives a reply through the library's channel. The
// interface has a virtual destructor and pushReceivedMessage, nothing else: a
// library that calls any other slot of it calls into the host's own class instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostChannel.h"
#include "SimReader.h"
#include "dacta_export.h"

namespace NuboLib {
namespace Comm {

class DACTA_API ICommReceiveMessage {
public:
    virtual ~ICommReceiveMessage();
    virtual void pushReceivedMessage(std::string& received) = 0;
};

}  // namespace Comm
}  // namespace NuboLib

namespace {

// Thrown by a slot past the interface's own: the library called it.
struct UnknownSlot {
    int slot;
};

// A host's reply with virtual operations of its own after the interface's, as a
// host class may have. The library never calls these; one that thinks the
// interface has more slots lands in them (argument and result types vary, so
// they only throw).
class HostReply : public NuboLib::Comm::ICommReceiveMessage {
public:
    void pushReceivedMessage(std::string& received) override { texts.push_back(received); }
    virtual void hostOperation3() { throw UnknownSlot{3}; }
    virtual void hostOperation4() { throw UnknownSlot{4}; }
    virtual void hostOperation5() { throw UnknownSlot{5}; }
    virtual void hostOperation6() { throw UnknownSlot{6}; }

    std::vector<std::string> texts;
};

TEST(HostReplyInterface, ReceivesThroughTheLibrarysChannel) {
    // Later than the library's discard of stale input, so the reply is never lost.
    simreader::SimReader sim;
    sim.on("WaitNoFinger", simreader::Reply::inChunks({{simreader::Millis(300), "0\r\n"}}));
    HostReply reply;
    try {
        EXPECT_TRUE(hostlayout::exchangeOnChannel(sim.path(), "WaitNoFinger", reply));
    } catch (const UnknownSlot& called) {
        FAIL() << "the channel called vtable slot " << called.slot
               << " of the host's reply: ICommReceiveMessage has only slots 0 to 2 (the destructor pair, "
                  "pushReceivedMessage)";
    }
    EXPECT_EQ(reply.texts, std::vector<std::string>{"0\r\n"});
    EXPECT_EQ(sim.requests(), std::vector<std::string>{"WaitNoFinger"});
}

}  // namespace
