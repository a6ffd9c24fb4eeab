#pragma once
// The facts discovery needs from the system, gathered afresh on every call:
// the present USB devices and the present serial ports. Texts come as wide
// strings, as Windows reports them. Windows: SetupAPI and the registry
// (DeviceEnumerationWin32.cpp). Linux: sysfs (DeviceEnumerationLinux.cpp).

#include <string>
#include <vector>

#include "dacta_export.h"

namespace NuboLib {
namespace Comm {
namespace Devices {

// One present USB device.
struct UsbDevice {
    bool hasInstanceId = false;
    std::wstring instanceId;   // such as 'USB\VID_9A7E&PID_0002\1'
    bool hasDescription = false;
    std::wstring description;  // what the device reports on the bus as its product
};

struct UsbDeviceList {
    // Whether the device property query exists; without it no description is read.
    bool propertyQueryAvailable = false;
    std::vector<UsbDevice> devices;  // in the system's order
};

// One present device of the serial-port class.
struct PortDevice {
    bool hasInstanceId = false;
    std::wstring instanceId;
    bool hasFriendlyName = false;
    bool hasPortName = false;
    std::wstring portName;  // such as 'COM3' or '/dev/ttyACM0'
};

struct PortList {
    bool classFound = false;  // whether the serial-port class exists at all
    std::vector<PortDevice> ports;  // in the system's order
};

UsbDeviceList listUsbDevices();
PortList listSerialPorts();

#if !defined(_WIN32)
// The directory under which sys/ and dev/ are looked up; "/" unless changed.
// Tests point it at a fixture tree.
void setSystemRoot(const std::string& root);
std::string systemRoot();
#endif

// Windows opens COM10 and above only through the device namespace ("\\.\COM10");
// elsewhere a port name is already a device path and is opened unchanged.
#if defined(_WIN32)
constexpr bool kDeviceNamespacePrefix = true;
#else
constexpr bool kDeviceNamespacePrefix = false;
#endif

// The name to open for a found port name.
std::string portNameToOpen(const std::string& portName,
                           bool deviceNamespacePrefix = kDeviceNamespacePrefix);

// The matching rules, on lists already gathered. The class runs them on the
// live lists; they are separate so that any list can be checked.
// While vendorID and productID are both empty, a device whose description
// matches teaches them from its instance id.
std::vector<std::string> matchUsbDevices(const UsbDeviceList& list, const std::string& searchName,
                                         std::string& vendorID, std::string& productID);
std::vector<std::string> matchPorts(const PortList& list, const std::string& vendorID,
                                    const std::string& productID);

}  // namespace Devices
}  // namespace Comm
}  // namespace NuboLib
