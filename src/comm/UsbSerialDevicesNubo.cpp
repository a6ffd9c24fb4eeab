/*
 * Finds the reader's serial port in two steps: USB devices are matched by their description, then
 * serial ports by the vendor and product ids. The ids are the link between the steps, either given
 * by the caller or learned from the first matching device, so the device search has to run before
 * the port search. The constructor runs both, and getCommPort then offers the first port found.
 */
#include "comm/UsbSerialDevicesNubo.h"

#include "comm/DeviceEnumeration.h"
#include "comm/WideText.h"

namespace NuboLib {
namespace Comm {
namespace Devices {

namespace {

bool contains(const std::wstring& text, const std::string& part) {
    // Every string contains the empty one, so without the first test an id not yet known would
    // match every device and port.
    return !part.empty() && text.find(widen(part)) != std::wstring::npos;
}

// The 8 characters of `id` from where `marker` starts, fewer at its end.
void learn(const std::wstring& id, const wchar_t* marker, std::string& into) {
    const std::size_t at = id.find(marker);
    // 'USB\VID_9A7E&PID_0002\1' with the marker 'VID_' gives 'VID_9A7E'. Without the marker `into`
    // stays unchanged.
    if (at != std::wstring::npos) into = narrow(id.substr(at, 8));
}

}  // namespace

std::string portNameToOpen(const std::string& portName, bool deviceNamespacePrefix) {
    // 'COM3' has 4 characters and stays as it is; 'COM10' has 5 and gets the prefix.
    if (deviceNamespacePrefix && portName.size() > 4) return "\\\\.\\" + portName;
    return portName;
}

std::vector<std::string> matchUsbDevices(const UsbDeviceList& list, const std::string& searchName,
                                         std::string& vendorID, std::string& productID) {
    std::vector<std::string> found;
    if (!list.propertyQueryAvailable) return found;
    for (const UsbDevice& device : list.devices) {
        if (!device.hasInstanceId || !device.hasDescription) continue;
        if (device.description.find(widen(searchName)) == std::wstring::npos) continue;
        // The first match teaches the ids and later devices must carry the same ones. If only one
        // id was given, nothing is learned and the empty other id matches no device.
        if (vendorID.empty() && productID.empty()) {
            learn(device.instanceId, L"VID_", vendorID);
            learn(device.instanceId, L"PID_", productID);
        } else if (!contains(device.instanceId, vendorID) ||
                   !contains(device.instanceId, productID)) {
            continue;
        }
        found.push_back(vendorID + "&" + productID);
    }
    return found;
}

std::vector<std::string> matchPorts(const PortList& list, const std::string& vendorID,
                                    const std::string& productID) {
    std::vector<std::string> found;
    if (!list.classFound) return found;
    for (const PortDevice& port : list.ports) {
        if (!port.hasInstanceId) continue;
        if (!contains(port.instanceId, vendorID) || !contains(port.instanceId, productID)) continue;
        if (!port.hasFriendlyName || !port.hasPortName) continue;
        found.push_back(narrow(port.portName));
    }
    return found;
}

}  // namespace Devices
}  // namespace Comm
}  // namespace NuboLib

namespace Devices = NuboLib::Comm::Devices;

UsbSerialDevicesNubo::UsbSerialDevicesNubo(const std::string& productName,
                                           const std::string& vendorID,
                                           const std::string& productID)
    : productName(productName), vendorID(vendorID), productID(productID) {
    loadDevicesFromName(this->productName);
}

UsbSerialDevicesNubo::~UsbSerialDevicesNubo() = default;

// The setters only store; a new search needs loadDevicesFromName.
void UsbSerialDevicesNubo::setProductName(const std::string& name) { productName = name; }
void UsbSerialDevicesNubo::setVendorID(const std::string& id) { vendorID = id; }
void UsbSerialDevicesNubo::setProductID(const std::string& id) { productID = id; }

void UsbSerialDevicesNubo::loadDevicesFromName(const std::string& name) {
    if (!findDevicesFromName(name).empty()) portNames = getPortNames();
}

std::vector<std::string> UsbSerialDevicesNubo::findDevicesFromName(const std::string& name) {
    const std::string& searchName = name.empty() ? productName : name;
    if (searchName.empty()) return {};
    // The id members go in by reference, so ids learned here stay for getPortNames.
    return Devices::matchUsbDevices(Devices::listUsbDevices(), searchName, vendorID, productID);
}

std::vector<std::string> UsbSerialDevicesNubo::getPortNames() {
    return Devices::matchPorts(Devices::listSerialPorts(), vendorID, productID);
}

std::string UsbSerialDevicesNubo::getCommPort() const {
    if (portNames.empty()) return "";
    return Devices::portNameToOpen(portNames.front());
}

bool UsbSerialDevicesNubo::isConnected(const std::string& name, const std::string& vendorID,
                                       const std::string& productID) {
    UsbSerialDevicesNubo discovery(name, vendorID, productID);
    // The constructor has already searched once and may have learned ids; this second search lists
    // the devices afresh and requires those ids. An empty name finds nothing and gives false.
    return !discovery.findDevicesFromName(name).empty();
}
