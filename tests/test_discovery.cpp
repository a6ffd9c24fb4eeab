// USB reader discovery: the matching rules on given lists, and the whole search
// on fake sysfs trees.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/DeviceEnumeration.h"
#include "comm/UsbSerialDevicesNubo.h"
#include "fixtures/SysfsFixture.h"

namespace {

namespace Devices = NuboLib::Comm::Devices;
using dacta_test::SysfsFixture;
using Strings = std::vector<std::string>;

// Makes a device whose facts are both readable. Tests clear a flag afterwards and leave the text
// in place, which shows that the flag decides and not the text.
Devices::UsbDevice usb(const std::wstring& id, const std::wstring& description) {
    Devices::UsbDevice device;
    device.hasInstanceId = true;
    device.instanceId = id;
    device.hasDescription = true;
    device.description = description;
    return device;
}

// Sets only the flag for the friendly name and no text: the port rules ask whether the name could
// be read, not what it says.
Devices::PortDevice port(const std::wstring& id, const std::wstring& name) {
    Devices::PortDevice device;
    device.hasInstanceId = true;
    device.instanceId = id;
    device.hasFriendlyName = true;
    device.hasPortName = true;
    device.portName = name;
    return device;
}

// ---- the matching rules, on lists as Windows would report them ----

struct UsbCase {
    // One call of matchUsbDevices. The vendor and product ids are both input and output of that
    // call, so a row gives them before and after.
    const char* what;
    std::vector<Devices::UsbDevice> devices;
    std::string name, vendor, product;
    // One "vendor&product" entry per matching device, built from the ids in force, so two equal
    // readers give two equal entries.
    Strings found;
    std::string vendorAfter, productAfter;
};

// A device matches when its description contains the name, case included, and its instance id
// contains both ids, wherever they stand. With both ids empty, the first device whose description
// matches supplies them, prefix included: "USB\VID_9A7E&PID_0002\1" gives "VID_9A7E" and
// "PID_0002". Later devices must then fit those, so a PID_0004 device is dropped. An instance id
// that is too short gives partial or empty ids and still makes an entry, down to a bare "&".
TEST(MatchUsbDevices, Rules) {
    const std::wstring reader = L"USB\\VID_9A7E&PID_0002\\1";
    // The id and description would match, so only the cleared flag can keep this device out.
    Devices::UsbDevice noId = usb(reader, L"Orvia");
    noId.hasInstanceId = false;
    Devices::UsbDevice noDescription = usb(reader, L"Orvia");
    noDescription.hasDescription = false;
    const std::vector<UsbCase> cases = {
        {"matching device", {usb(reader, L"Orvia Fingerprint")}, "Orvia", "9A7E", "0002",
         {"9A7E&0002"}, "9A7E", "0002"},
        {"one entry per match", {usb(reader, L"Orvia"), usb(L"USB\\VID_1D6B&PID_0002\\x", L"Orvia"),
                                 usb(L"USB\\VID_9A7E&PID_0002\\2", L"Orvia")},
         "Orvia", "9A7E", "0002", {"9A7E&0002", "9A7E&0002"}, "9A7E", "0002"},
        {"description lacks the name", {usb(reader, L"orvia")}, "Orvia", "9A7E", "0002", {}, "9A7E", "0002"},
        {"wrong product id", {usb(L"USB\\VID_9A7E&PID_0003\\1", L"Orvia")}, "Orvia", "9A7E", "0002",
         {}, "9A7E", "0002"},
        {"product id empty never matches", {usb(reader, L"Orvia")}, "Orvia", "9A7E", "", {}, "9A7E", ""},
        {"ids may sit anywhere in the id", {usb(L"USB\\VID_0002&PID_9A7E\\1", L"Orvia")}, "Orvia", "9A7E",
         "0002", {"9A7E&0002"}, "9A7E", "0002"},
        {"unreadable id", {noId}, "Orvia", "9A7E", "0002", {}, "9A7E", "0002"},
        {"unreadable description", {noDescription}, "Orvia", "9A7E", "0002", {}, "9A7E", "0002"},
        {"learns both ids", {usb(reader, L"Orvia")}, "Orvia", "", "", {"VID_9A7E&PID_0002"},
         "VID_9A7E", "PID_0002"},
        {"learns a short tail", {usb(L"USB\\VID_9A", L"Orvia")}, "Orvia", "", "", {"VID_9A&"}, "VID_9A", ""},
        {"learns nothing, still an entry", {usb(L"ACPI\\PNP0501\\1", L"Orvia")}, "Orvia", "", "", {"&"},
         "", ""},
        {"learned ids check the next devices",
         {usb(reader, L"Orvia"), usb(L"USB\\VID_9A7E&PID_0004\\2", L"Orvia"), usb(L"USB\\VID_9A7E&PID_0002\\3", L"Orvia")},
         "Orvia", "", "", {"VID_9A7E&PID_0002", "VID_9A7E&PID_0002"}, "VID_9A7E", "PID_0002"},
        {"no learning from a device that does not match", {usb(reader, L"Mouse")}, "Orvia", "", "", {}, "", ""},
    };
    for (const UsbCase& c : cases) {
        Devices::UsbDeviceList list;
        // Has to be set here, because a list without it gives no matches, as the next test shows.
        list.propertyQueryAvailable = true;
        list.devices = c.devices;
        // Copies, because the call writes learned ids into its arguments while the table is const.
        std::string vendor = c.vendor, product = c.product;
        EXPECT_EQ(Devices::matchUsbDevices(list, c.name, vendor, product), c.found) << c.what;
        EXPECT_EQ(vendor, c.vendorAfter) << c.what;
        EXPECT_EQ(product, c.productAfter) << c.what;
    }
}

// The device would match by its description, but the flag for the property query is left unset.
// The list is then ignored altogether: no entry is made and no id is learned.
TEST(MatchUsbDevices, NothingWithoutThePropertyQuery) {
    Devices::UsbDeviceList list;
    list.devices = {usb(L"USB\\VID_9A7E&PID_0002\\1", L"Orvia")};
    std::string vendor, product;
    EXPECT_TRUE(Devices::matchUsbDevices(list, "Orvia", vendor, product).empty());
    EXPECT_EQ(vendor, "");
}

// Three ports carry the reader's id but lack one readable fact each: id, friendly name or port
// name. One missing fact is enough to drop a port, so COM4, COM5 and COM6 never appear.
TEST(MatchPorts, Rules) {
    const std::wstring reader = L"USB\\VID_9A7E&PID_0002\\1";
    Devices::PortDevice noId = port(reader, L"COM4");
    noId.hasInstanceId = false;
    Devices::PortDevice noFriendly = port(reader, L"COM5");
    noFriendly.hasFriendlyName = false;
    Devices::PortDevice noName = port(reader, L"COM6");
    noName.hasPortName = false;
    Devices::PortList list;
    list.classFound = true;
    list.ports = {port(L"ACPI\\PNP0501\\1", L"COM1"), noId, noFriendly, noName,
                  port(reader, L"COM9"), port(L"USB\\VID_9A7E&PID_0004\\2", L"COM7"),
                  port(L"USB\\VID_9A7E&PID_0002&MI_00\\7", L"COM10")};
    // COM9 and COM10 come in list order. The extra "&MI_00" in the second id does no harm, since
    // the ids are searched for as parts of the text.
    EXPECT_EQ(Devices::matchPorts(list, "9A7E", "0002"), (Strings{"COM9", "COM10"}));
    // Ids in the learned form, with their prefix, work here as well as bare ones, so the result of
    // a learning search can be passed straight on.
    EXPECT_EQ(Devices::matchPorts(list, "VID_9A7E", "PID_0004"), (Strings{"COM7"}));
    EXPECT_TRUE(Devices::matchPorts(list, "", "").empty());
    // The ports are still in the list; without the class they don't count.
    list.classFound = false;
    EXPECT_TRUE(Devices::matchPorts(list, "9A7E", "0002").empty());
}

// Port names go from wide to narrow characters by keeping the low byte: 0x0133 becomes 0x33, which
// is '3', so the port reads "COM3".
TEST(MatchPorts, NarrowsToTheLowByte) {
    Devices::PortList list;
    list.classFound = true;
    list.ports = {port(L"USB\\VID_9A7E&PID_0002\\1", std::wstring(L"COM") + wchar_t(0x0133))};
    EXPECT_EQ(Devices::matchPorts(list, "9A7E", "0002"), (Strings{"COM\x33"}));
}

// Windows opens COM10 and above only through the "\\.\" prefix, while a four-character name such
// as COM9 goes as it is. The platform is an argument, so both branches run on any system.
TEST(PortNameToOpen, DeviceNamespaceOnlyForLongWindowsNames) {
    struct Case { const char* name; const char* port; bool windows; const char* open; };
    const Case cases[] = {
        {"short Windows name kept", "COM9", true, "COM9"},
        {"long Windows name in the device namespace", "COM10", true, "\\\\.\\COM10"},
        {"long name kept off Windows", "COM10", false, "COM10"},
        {"Linux device path kept", "/dev/ttyACM0", false, "/dev/ttyACM0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Devices::portNameToOpen(c.port, c.windows), c.open) << c.name;
}

// The first name in the list is used, not the lowest: COM10 comes before COM3 here. With no names
// the result is an empty string, which callers must treat as no port.
TEST(UsbSerialDevicesNubo, CommPortIsTheFirstPortNameOpenable) {
    UsbSerialDevicesNubo discovery("", "", "");
    EXPECT_EQ(discovery.getCommPort(), "");
    discovery.portNames = {"COM10", "COM3"};
    EXPECT_EQ(discovery.getCommPort(), Devices::portNameToOpen("COM10"));
#if !defined(_WIN32)
    EXPECT_EQ(discovery.getCommPort(), "COM10");
#endif
}

// ---- the whole search, on fake sysfs trees ----

class Discovery : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so devices plugged in one test are not
    // seen by the next.
    SysfsFixture sys;
};

TEST_F(Discovery, FingerprintReaderIsFoundOnItsTty) {
    sys.plug(dacta_test::unrelatedDevice("1-3"));
    sys.plug(dacta_test::fingerprintReader("1-4", "ttyACM0"));
    // The constructor already runs the search when it is given a name, so the port names are ready
    // without another call.
    UsbSerialDevicesNubo discovery("Orvia", "9A7E", "0002");
    EXPECT_EQ(discovery.portNames, (Strings{sys.root() + "/dev/ttyACM0"}));
    EXPECT_EQ(discovery.getCommPort(), sys.root() + "/dev/ttyACM0");
    // An empty argument stands for the product name the object already holds, here "Orvia".
    EXPECT_EQ(discovery.findDevicesFromName(""), (Strings{"9A7E&0002"}));
    EXPECT_TRUE(UsbSerialDevicesNubo::isConnected("Orvia", "9A7E", "0002"));
}

// One set of plugged devices and what a search for the given name and product id finds. Port and
// connection are separate because they can differ: a reader whose /dev node is absent is connected
// but has no port to open.
struct Scenario {
    const char* what;
    std::vector<dacta_test::UsbDeviceSpec> plugged;
    const char* name;
    const char* product;
    std::string port;  // tty name, "" for none
    bool connected;
};

TEST_F(Discovery, Scenarios) {
    using dacta_test::cardReader;
    using dacta_test::fingerprintReader;
    // These variants start from the same matching reader and change only what their row is about.
    dacta_test::UsbDeviceSpec wrongProduct = fingerprintReader("1-1", "ttyACM0");
    wrongProduct.idProduct = "0003";
    dacta_test::UsbDeviceSpec noDevNode = fingerprintReader("1-1", "ttyACM0");
    noDevNode.devNode = false;
    dacta_test::UsbDeviceSpec noProductString = fingerprintReader("1-1", "ttyACM0");
    // Without a product string there is no description to compare with the name, so the reader
    // counts as not connected even though its ids fit.
    noProductString.product.reset();
    dacta_test::UsbDeviceSpec oneInterface = fingerprintReader("1-1", "ttyACM0");
    oneInterface.interfaces = 1;
    dacta_test::UsbDeviceSpec usbSerial = fingerprintReader("1-1", "ttyUSB0");
    usbSerial.usbSerial = true;
    usbSerial.interfaces = 1;
    dacta_test::UsbDeviceSpec upperHexInSysfs = fingerprintReader("1-1", "ttyACM0");
    // Linux writes these ids in lower-case hex, while the search uses upper case. Either spelling
    // in sysfs has to give the same match.
    upperHexInSysfs.idVendor = "9A7E";

    // With two matching ports, the order of the tty names decides, not the order of the USB paths:
    // ttyACM0 on 1-2 wins over ttyACM1 on 1-1. "Torvan" with product 0002 finds nothing, because
    // name and ids must fit the same device.
    const std::vector<Scenario> cases = {
        {"both readers: fingerprint", {cardReader("1-1", "ttyACM0"), fingerprintReader("1-2", "ttyACM1")},
         "Orvia", "0002", "ttyACM1", true},
        {"both readers: card reader", {cardReader("1-1", "ttyACM0"), fingerprintReader("1-2", "ttyACM1")},
         "Torvan USB", "0004", "ttyACM0", true},
        {"only the card reader, asked for the fingerprint reader", {cardReader()}, "Orvia", "0002", "", false},
        {"only the card reader", {cardReader()}, "Torvan USB", "0004", "ttyACM1", true},
        {"name matches, product id does not", {wrongProduct}, "Orvia", "0002", "", false},
        {"name in another device's description", {fingerprintReader()}, "Torvan", "0002", "", false},
        {"two matching ports: first tty wins",
         {fingerprintReader("1-1", "ttyACM1"), fingerprintReader("1-2", "ttyACM0")}, "Orvia", "0002",
         "ttyACM0", true},
        {"port without a /dev node", {noDevNode}, "Orvia", "0002", "", true},
        {"device without a product string", {noProductString}, "Orvia", "0002", "", false},
        {"CDC-ACM with one interface", {oneInterface}, "Orvia", "0002", "ttyACM0", true},
        {"usb-serial tty", {usbSerial}, "Orvia", "0002", "ttyUSB0", true},
        {"hex written in upper case", {upperHexInSysfs}, "Orvia", "0002", "ttyACM0", true},
        {"nothing plugged", {}, "Orvia", "0002", "", false},
    };
    for (const Scenario& c : cases) {
        for (const auto& usb : c.plugged) sys.plug(usb);
        UsbSerialDevicesNubo discovery(c.name, "9A7E", c.product);
        EXPECT_EQ(discovery.getCommPort(), c.port.empty() ? "" : sys.devPath(c.port)) << c.what;
        EXPECT_EQ(UsbSerialDevicesNubo::isConnected(c.name, "9A7E", c.product), c.connected) << c.what;
        // The rows share one tree, so what a row plugged has to go before the next one searches.
        for (const auto& usb : c.plugged) sys.unplug(usb.busPath);
    }
}

// The ports follow the tty names: ttyACM1, plugged last, comes before ttyACM2. The card reader's
// ttyACM0 would be first but is left out by its product id.
TEST_F(Discovery, BothReadersPortsInEnumerationOrder) {
    sys.plug(dacta_test::fingerprintReader("1-1", "ttyACM2"));
    sys.plug(dacta_test::cardReader("1-2", "ttyACM0"));
    sys.plug(dacta_test::fingerprintReader("1-3", "ttyACM1"));
    UsbSerialDevicesNubo discovery("Orvia", "9A7E", "0002");
    EXPECT_EQ(discovery.portNames, (Strings{sys.devPath("ttyACM1"), sys.devPath("ttyACM2")}));
    EXPECT_EQ(discovery.findDevicesFromName("Orvia"), (Strings{"9A7E&0002", "9A7E&0002"}));
}

TEST_F(Discovery, EmptyIdentitySearchesNothing) {
    sys.plug(dacta_test::fingerprintReader());
    // An empty search text would be found in every description: results that stay
    // empty show that no device was looked at.
    UsbSerialDevicesNubo discovery("", "9A7E", "0002");
    EXPECT_TRUE(discovery.portNames.empty());
    EXPECT_TRUE(discovery.findDevicesFromName("").empty());
    EXPECT_EQ(discovery.getCommPort(), "");
    // Vendor and product ids alone are not enough for a connection check; without a name the
    // answer is false even with the reader plugged.
    EXPECT_FALSE(UsbSerialDevicesNubo::isConnected("", "9A7E", "0002"));
}

// A search by name with no ids takes them from the first matching device and keeps them in the
// object, and the port search then uses them.
TEST_F(Discovery, LearnsIdsAndFindsThePortWithThem) {
    sys.plug(dacta_test::fingerprintReader("1-1", "ttyACM0"));
    sys.plug(dacta_test::cardReader("1-2", "ttyACM1"));
    UsbSerialDevicesNubo discovery("", "", "");
    EXPECT_EQ(discovery.findDevicesFromName("Orvia"), (Strings{"VID_9A7E&PID_0002"}));
    EXPECT_EQ(discovery.vendorID, "VID_9A7E");
    EXPECT_EQ(discovery.productID, "PID_0002");
    // Only the reader's tty is returned: the card reader shares the vendor id, but its PID_0004
    // doesn't contain the learned PID_0002.
    EXPECT_EQ(discovery.getPortNames(), (Strings{sys.devPath("ttyACM0")}));

    // Given a name without ids, the constructor learns them and finds the port in one go.
    UsbSerialDevicesNubo named("Torvan USB", "", "");
    EXPECT_EQ(named.productID, "PID_0004");
    EXPECT_EQ(named.getCommPort(), sys.devPath("ttyACM1"));
}

TEST_F(Discovery, SettersDoNotSearchAndLoadKeepsPortsWhenNothingMatches) {
    sys.plug(dacta_test::cardReader("1-2", "ttyACM1"));
    // Only the card reader is plugged, so this search finds nothing and the list starts empty.
    UsbSerialDevicesNubo discovery("Orvia", "9A7E", "0002");
    EXPECT_TRUE(discovery.portNames.empty());
    // The setters store values and leave the port list alone; a new search has to be asked for.
    discovery.setProductName("Torvan USB");
    discovery.setProductID("0004");
    EXPECT_TRUE(discovery.portNames.empty());
    discovery.loadDevicesFromName("");
    EXPECT_EQ(discovery.portNames, (Strings{sys.devPath("ttyACM1")}));
    // The product id is still 0004, so "Orvia" matches no device. The earlier port stays in the
    // list, which means a filled list doesn't prove that the last search found something;
    // isConnected answers that.
    discovery.loadDevicesFromName("Orvia");
    EXPECT_EQ(discovery.portNames, (Strings{sys.devPath("ttyACM1")}));
    discovery.setVendorID("1D6B");
    EXPECT_EQ(discovery.vendorID, "1D6B");
}

// isConnected is static and searches anew at each call, so it follows plugging and unplugging with
// no object to refresh.
TEST_F(Discovery, IsConnectedFollowsThePlug) {
    EXPECT_FALSE(UsbSerialDevicesNubo::isConnected("Orvia", "9A7E", "0002"));
    sys.plug(dacta_test::fingerprintReader());
    EXPECT_TRUE(UsbSerialDevicesNubo::isConnected("Orvia", "9A7E", "0002"));
    EXPECT_FALSE(UsbSerialDevicesNubo::isConnected("Orvia", "9A7E", "0004"));
    sys.unplug("1-1");
    EXPECT_FALSE(UsbSerialDevicesNubo::isConnected("Orvia", "9A7E", "0002"));
}

// Moves the reader from 1-1 to 1-5 and shows that a new search gives a path that really opens: a
// byte written to the pty's master arrives through the path found.
TEST_F(Discovery, ReaderMovedToAnotherPortOpensItsPty) {
    // O_NOCTTY keeps the pty from becoming the controlling terminal of the test process.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // grantpt and unlockpt have to come before the slave side can be opened.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    // ptsname may return a static buffer that a later call overwrites, so the name is copied at
    // once.
    const std::string pty = ptsname(master);

    sys.plug(dacta_test::fingerprintReader("1-1", "ttyACM0"));
    EXPECT_EQ(UsbSerialDevicesNubo("Orvia", "9A7E", "0002").getCommPort(), sys.devPath("ttyACM0"));
    sys.unplug("1-1");
    EXPECT_EQ(UsbSerialDevicesNubo("Orvia", "9A7E", "0002").getCommPort(), "");
    // The third argument puts the pty behind the new /dev node, so opening ttyACM3 opens the pty's
    // slave.
    sys.plug(dacta_test::fingerprintReader("1-5", "ttyACM3", pty));
    const std::string found = UsbSerialDevicesNubo("Orvia", "9A7E", "0002").getCommPort();
    ASSERT_EQ(found, sys.devPath("ttyACM3"));

    const int slave = open(found.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    ASSERT_EQ(write(master, "x\n", 2), 2);  // a whole line: the tty starts in canonical mode
    char line[2] = {};
    // In canonical mode a read returns once a line is complete, here "x" and the newline, hence
    // two bytes.
    EXPECT_EQ(read(slave, line, sizeof line), 2);
    EXPECT_EQ(line[0], 'x');
    close(slave);
    close(master);
}

// ---- the Linux layer's facts ----

TEST_F(Discovery, LayerListsUsbDevicesInTheWindowsForm) {
    // Without a serial number, the instance id ends in the bus path instead: this reader gets
    // "...\1-2".
    dacta_test::UsbDeviceSpec noSerial = dacta_test::fingerprintReader("1-2", "ttyACM1");
    noSerial.serial.reset();
    dacta_test::UsbDeviceSpec badSerial = dacta_test::cardReader("1-4", "ttyACM2");
    // A serial with a space in it isn't used either, so the card reader's id ends in "1-4" and not
    // in "A B".
    badSerial.serial = std::string("A B");
    sys.plug(dacta_test::fingerprintReader("1-1", "ttyACM0"));
    sys.plug(noSerial);
    sys.plug(dacta_test::unrelatedDevice("1-3"));
    sys.plug(badSerial);

    const Devices::UsbDeviceList usb = Devices::listUsbDevices();
    EXPECT_TRUE(usb.propertyQueryAvailable);
    std::vector<std::wstring> ids, descriptions;
    for (const auto& d : usb.devices) {
        EXPECT_TRUE(d.hasInstanceId && d.hasDescription);
        ids.push_back(d.instanceId);
        descriptions.push_back(d.description);
    }
    // The host controller is in the tree without being plugged by the test, and it comes after the
    // plugged devices.
    EXPECT_EQ(ids, (std::vector<std::wstring>{L"USB\\VID_9A7E&PID_0002\\1", L"USB\\VID_9A7E&PID_0002\\1-2",
                                              L"USB\\VID_046D&PID_C077\\1-3", L"USB\\VID_9A7E&PID_0004\\1-4",
                                              L"USB\\VID_1D6B&PID_0002\\0000:00:14.0"}));
    EXPECT_EQ(descriptions, (std::vector<std::wstring>{L"Orvia", L"Orvia", L"USB Optical Mouse",
                                                       L"Torvan USB", L"xHCI Host Controller"}));

    const Devices::PortList ports = Devices::listSerialPorts();
    EXPECT_TRUE(ports.classFound);
    std::vector<std::wstring> portIds, names;
    for (const auto& p : ports.ports) {
        EXPECT_TRUE(p.hasInstanceId && p.hasFriendlyName && p.hasPortName);
        portIds.push_back(p.instanceId);
        names.push_back(p.portName);
    }
    // A port carries the same instance id as the USB device it belongs to, which is how the port
    // rules can use the same ids. The mouse and the host controller have no tty and so no entry.
    EXPECT_EQ(portIds, (std::vector<std::wstring>{L"USB\\VID_9A7E&PID_0002\\1", L"USB\\VID_9A7E&PID_0002\\1-2",
                                                  L"USB\\VID_9A7E&PID_0004\\1-4"}));
    // Widens the path byte by byte, which is right for ASCII paths.
    const std::wstring dev(sys.root().begin(), sys.root().end());
    EXPECT_EQ(names, (std::vector<std::wstring>{dev + L"/dev/ttyACM0", dev + L"/dev/ttyACM1",
                                                dev + L"/dev/ttyACM2"}));
}

// A fact that can't be read clears its flag but doesn't remove the entry; the matching rules
// decide later what to do with it.
TEST_F(Discovery, LayerReportsMissingFacts) {
    dacta_test::UsbDeviceSpec bare = dacta_test::fingerprintReader("1-1", "ttyACM0");
    bare.product.reset();
    bare.devNode = false;
    sys.plug(bare);
    const Devices::UsbDeviceList usb = Devices::listUsbDevices();
    // The reader and the host controller. This has to be an ASSERT, since the next lines index the
    // list.
    ASSERT_EQ(usb.devices.size(), 2u);
    EXPECT_TRUE(usb.devices[0].hasInstanceId);
    EXPECT_FALSE(usb.devices[0].hasDescription);
    const Devices::PortList ports = Devices::listSerialPorts();
    ASSERT_EQ(ports.ports.size(), 1u);
    EXPECT_FALSE(ports.ports[0].hasPortName);

    // With the tty class gone, the port list says so through classFound, whereas a lost USB bus
    // just gives an empty device list.
    sys.erase("sys/class/tty");
    EXPECT_FALSE(Devices::listSerialPorts().classFound);
    sys.erase("sys/bus/usb");
    EXPECT_TRUE(Devices::listUsbDevices().devices.empty());
}

// Uses no fixture. It can run after the Discovery tests in the same process, so it also depends on
// the root being put back after each of them.
TEST(DiscoveryRoot, DefaultsToTheSystemRoot) {
    EXPECT_EQ(Devices::systemRoot(), "/");
    // An empty root means the default again, not an empty path prefix.
    Devices::setSystemRoot("");
    EXPECT_EQ(Devices::systemRoot(), "/");
}

}  // namespace
