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

}  // namespace Devices
}  // namespace Comm
}  // namespace NuboLib
