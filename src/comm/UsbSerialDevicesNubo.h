#pragma once

#include <string>
#include <vector>

#include "comm/DeviceEnumeration.h"
#include "dacta_export.h"

// Finds the serial port of a USB reader by its product name and its vendor and
// product id texts. Searches once, when constructed; afterwards only answers.
class DACTA_API UsbSerialDevicesNubo {
public:
    UsbSerialDevicesNubo(const std::string& productName, const std::string& vendorID,
                         const std::string& productID);
    virtual ~UsbSerialDevicesNubo();

    void setProductName(const std::string& name);
    void setVendorID(const std::string& id);
    void setProductID(const std::string& id);

    // Replaces portNames by the matching ports when a matching USB device is present.
    void loadDevicesFromName(const std::string& name);
    // One "vendor&product" entry per matching USB device; `name` empty means productName.
    std::vector<std::string> findDevicesFromName(const std::string& name);
    std::vector<std::string> getPortNames();
    // The first port found, ready to open; "" when none.
    std::string getCommPort() const;

    static bool isConnected(const std::string& name, const std::string& vendorID,
                            const std::string& productID);

    std::string productName;
    std::string vendorID;
    std::string productID;
    std::vector<std::string> portNames;
};

namespace NuboLib {
namespace Comm {
namespace Devices {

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
