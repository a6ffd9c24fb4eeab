// The facade's connection road: discovery, fixed ports, reconnection, and the
// C interface's connection functions, against simulated readers on pseudo-terminals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimReader.h"
#include "capi/CApiSupport.h"
#include "dacta.h"
#include "facade/Nubo.h"
#include "fixtures/SysfsFixture.h"

using dacta_test::SysfsFixture;
using NuboLib::Nubo;
using simreader::Reply;
using simreader::SimReader;

namespace {
// Drives the facade through discovery, fixed ports, unplugging and reconnection, then repeats the
// connection steps through the C functions. A test either fixes the port to the simulated reader's
// path or plugs a described device into the fake sysfs tree, then makes calls and compares status
// codes with the request lines the reader logged. Scripted answers differ between readers, so a
// returned code also tells which one replied. The port setting is static and the C interface has
// one facade of its own, so both are reset around the tests.
class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The setting belongs to the class, not to one Nubo, so a port fixed by an earlier test
        // would otherwise still apply.
        Nubo::setComPort("");
        reader.on("WaitNoFinger", Reply::now("0\r\n"));
    }
    void TearDown() override {
        Nubo::setComPort("");
        // That facade outlives the fixture; without this it would keep a channel to a reader that
        // is about to be destroyed.
        NuboLib::CApi::facade().disconnect();
    }
    std::string deviceName() {
        // Takes the facade's own mutex, so a caller must not already hold it: std::mutex is not
        // recursive.
        std::lock_guard<std::mutex> lock(nubo.mutex);
        return nubo.deviceName;
    }

    SysfsFixture sys;  // discovery sees only what a test plugs in
    SimReader reader;
    // Declared last and so destroyed first, while the reader and the sysfs tree it uses still
    // exist.
    Nubo nubo;
};
}  // namespace

TEST_F(FacadeTest, NoReaderGivesMinusEightAndWritesNothing) {
    // 9, 7 and 7 are marker values: finding them again shows that the failed capture left its
    // outputs alone.
    std::vector<unsigned char> image{9};
    unsigned int w = 7, h = 7;
    EXPECT_EQ(nubo.waitNoFinger(), -8);
    EXPECT_EQ(nubo.getDedo(image, w, h), -8);
    EXPECT_EQ(image, std::vector<unsigned char>{9});
    EXPECT_EQ(w, 7u);
    EXPECT_EQ(nubo.cancel(), -8);
    EXPECT_EQ(nubo.SetBaudrate(115200), -8);
    EXPECT_EQ(nubo.channel, nullptr);
    EXPECT_EQ(deviceName(), "");
    EXPECT_FALSE(nubo.isConnected());
    EXPECT_FALSE(nubo.connect());
    EXPECT_TRUE(nubo.disconnect());
    // The simulated reader is running but was never plugged into the sysfs tree, so nothing could
    // reach it.
    EXPECT_EQ(reader.requestCount(), 0u);
}

TEST_F(FacadeTest, FixedPortIsUsedUnchangedWithoutDiscovery) {
    sys.plug(dacta_test::fingerprintReader("1-1", "ttyACM0"));  // would be found, but is not asked
    Nubo::setComPort(reader.path());
    EXPECT_EQ(nubo.getNuboCommPort(), reader.path());
    EXPECT_EQ(nubo.waitNoFinger(), 0);
    ASSERT_NE(nubo.channel, nullptr);
    EXPECT_EQ(nubo.channel->commPortName, reader.path());
    EXPECT_EQ(deviceName(), "");
    // Presence is answered from discovery, not from the channel: it is false here although an
    // exchange has just succeeded.
    EXPECT_FALSE(nubo.isConnected());
    EXPECT_EQ(reader.requests(), std::vector<std::string>{"WaitNoFinger"});
}

TEST_F(FacadeTest, DiscoveryChoosesTheFingerprintReaderOverTheCardReader) {
    SimReader cardReader;
    cardReader.on("WaitNoFinger", Reply::now("2\r\n"));
    sys.plug(dacta_test::cardReader("1-2", "ttyACM1", cardReader.path()));
    EXPECT_EQ(nubo.waitNoFinger(), 2);  // only the card reader: its port is used
    EXPECT_EQ(deviceName(), "Torvan USB");
    EXPECT_TRUE(nubo.isConnected());

    sys.plug(dacta_test::fingerprintReader("1-1", "ttyACM0", reader.path()));
    // Asking for the port runs the search again and updates the device name, before any request
    // goes out.
    EXPECT_EQ(nubo.getNuboCommPort(), sys.devPath("ttyACM0"));
    EXPECT_EQ(deviceName(), "Orvia");
    EXPECT_EQ(nubo.waitNoFinger(), 0);  // the port changed: the channel follows it
    EXPECT_EQ(nubo.channel->commPortName, sys.devPath("ttyACM0"));
    EXPECT_TRUE(nubo.isConnected());
    // One request each: the 2 came from the card reader and the 0 from the fingerprint reader.
    EXPECT_EQ(reader.requestCount(), 1u);
    EXPECT_EQ(cardReader.requestCount(), 1u);
}

TEST_F(FacadeTest, UnpluggedReaderComesBackOnTheSamePath) {
    Nubo::setComPort(reader.path());
    EXPECT_EQ(nubo.waitNoFinger(), 0);
    reader.unplug();
    EXPECT_FALSE(nubo.channel->isChannelOpened());
    EXPECT_EQ(nubo.waitNoFinger(), -8);  // the probe fails and the port is gone
    reader.plug();
    EXPECT_EQ(nubo.waitNoFinger(), 0);
    EXPECT_TRUE(nubo.channel->isChannelOpened());
}

TEST_F(FacadeTest, UnpluggedReaderComesBackOnAnotherPort) {
    sys.plug(dacta_test::fingerprintReader("1-1", "ttyACM0", reader.path()));
    EXPECT_EQ(nubo.waitNoFinger(), 0);
    EXPECT_TRUE(nubo.isConnected());

    reader.unplug();
    sys.unplug("1-1");
    EXPECT_FALSE(nubo.isConnected());
    SimReader moved;
    moved.on("WaitNoFinger", Reply::now("1\r\n"));
    sys.plug(dacta_test::fingerprintReader("1-4", "ttyACM3", moved.path()));
    // Only the moved reader answers 1, so this result cannot come from the old channel.
    EXPECT_EQ(nubo.waitNoFinger(), 1);
    EXPECT_EQ(nubo.channel->commPortName, sys.devPath("ttyACM3"));
    EXPECT_EQ(moved.requests(), std::vector<std::string>{"WaitNoFinger"});
}

TEST_F(FacadeTest, DiscoveryFindingNothingDropsAChannelThatStillAnswers) {
    sys.plug(dacta_test::fingerprintReader("1-1", "ttyACM0", reader.path()));
    EXPECT_EQ(nubo.waitNoFinger(), 0);
    // Only the sysfs entry goes away; the pseudo-terminal stays up. The search runs ahead of the
    // request, so the call ends with -8 and the reader's count stays at 1.
    sys.unplug("1-1");
    EXPECT_EQ(nubo.waitNoFinger(), -8);
    EXPECT_EQ(nubo.channel, nullptr);
    EXPECT_EQ(reader.requestCount(), 1u);
    EXPECT_EQ(deviceName(), "Orvia");  // a search that finds nothing keeps the name
}

TEST_F(FacadeTest, ConnectAndRestartReopenTheSamePort) {
    Nubo::setComPort(reader.path());
    ASSERT_TRUE(nubo.connect());
    EXPECT_TRUE(nubo.connect());  // the old channel lets go of the port first
    EXPECT_TRUE(nubo.restart());
    EXPECT_EQ(nubo.waitNoFinger(), 0);
    EXPECT_TRUE(nubo.disconnect());
    EXPECT_EQ(nubo.channel, nullptr);
}

TEST_F(FacadeTest, EmptyRequestIsNotSent) {
    Nubo::setComPort(reader.path());
    std::string templ = "kept";
    int quality = 5;
    // A null image with pixels to read builds no request line.
    EXPECT_EQ(nubo.extractTemplate(2, 2, nullptr, templ, quality), -4);
    EXPECT_EQ(templ, "kept");
    // A following normal call makes the check firm: its line is the only one logged, so the
    // refused call wrote nothing before it.
    EXPECT_EQ(nubo.waitNoFinger(), 0);
    EXPECT_EQ(reader.requests(), std::vector<std::string>{"WaitNoFinger"});
}

TEST_F(FacadeTest, StaleInputBeforeTheRequestIsDropped) {
    Nubo::setComPort(reader.path());
    EXPECT_EQ(nubo.waitNoFinger(), 0);
    // If this line were still buffered at the next request, that call would return 7 instead of 0.
    reader.send("7\r\n");  // a late answer nobody asked for
    ASSERT_TRUE(reader.waitForBytes(0));
    // Gives the line time to arrive before the next call discards old input; arriving later, it
    // could be read as the reply.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(nubo.waitNoFinger(), 0);
}

TEST_F(FacadeTest, CancelAndBaudRateWriteOneLineAndReadNothing) {
    Nubo::setComPort(reader.path());
    EXPECT_EQ(nubo.cancel(), 0);
    EXPECT_EQ(nubo.SetBaudrate(115200), 0);
    // The number is not range-checked: -1 goes out as SetBaudRate|-1, and 0 only says that the
    // line was written.
    EXPECT_EQ(nubo.SetBaudrate(-1), 0);
    // These calls return without waiting for a reply, so the log is complete only once the reader
    // has taken in three lines.
    ASSERT_TRUE(reader.waitForRequests(3));
    EXPECT_EQ(reader.requests(), (std::vector<std::string>{"CancelCapture", "SetBaudRate|115200", "SetBaudRate|-1"}));
    EXPECT_EQ(nubo.waitNoFinger(), 0);
}

// The C interface's connection functions, on its one facade.
TEST_F(FacadeTest, InitAndTerminate) {
    EXPECT_EQ(DACTA_Init(), -2);  // nothing to find
    EXPECT_EQ(DACTA_Terminate(), 0);
    EXPECT_EQ(DispositivoNuboConectado(), -1);

    sys.plug(dacta_test::fingerprintReader("1-1", "ttyACM0", reader.path()));
    EXPECT_EQ(DACTA_Init(), 0);
    // 1 reports that a connection already exists; after DACTA_Terminate the next DACTA_Init gives
    // 0 again.
    EXPECT_EQ(DACTA_Init(), 1);
    EXPECT_EQ(DispositivoNuboConectado(), 0);
    EXPECT_EQ(DACTA_Terminate(), 0);
    EXPECT_EQ(NuboLib::CApi::facade().channel, nullptr);
    EXPECT_EQ(DACTA_Init(), 0);
    EXPECT_EQ(DACTA_CancelCapture(), 0);
    EXPECT_EQ(DACTA_SetSerialBaudrate(9600), 0);
    EXPECT_EQ(DACTA_Terminate(), 0);
    ASSERT_TRUE(reader.waitForRequests(2));
    // Just these two lines: neither DACTA_Init, DACTA_Terminate nor the presence query sends the
    // reader a request.
    EXPECT_EQ(reader.requests(), (std::vector<std::string>{"CancelCapture", "SetBaudRate|9600"}));

    // A fixed port wins from then on.
    EXPECT_EQ(DACTA_SetSerialCommPort(reader.path().c_str()), 0);
    EXPECT_EQ(NuboLib::Nubo::_comPort, reader.path());
}
