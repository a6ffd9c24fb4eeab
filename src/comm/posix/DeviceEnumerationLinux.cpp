// Discovery facts from sysfs. What stands for each Windows fact:
// - a present USB device: a directory of sys/bus/usb/devices/ with idVendor and idProduct;
// - its instance id: 'USB\VID_<idVendor>&PID_<idProduct>\<serial>' in the Windows form,
//   hex in upper case; the bus path (the directory's name) when the device has no
//   serial Windows would accept;
// - its bus-reported description: the device's `product` attribute (its USB product string);
// - the property query: always there;
// - the "Ports" class: sys/class/tty/; a serial port: a tty whose `device` link leads
//   into a USB device (ttyACM, ttyUSB); its instance id: that USB device's;
// - the friendly name: every such tty has one (Windows names every port its driver installs);
// - "PortName": <root>/dev/<tty>, readable when that node exists.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

#include "comm/DeviceEnumeration.h"
#include "comm/WideText.h"

namespace fs = std::filesystem;

namespace NuboLib {
namespace Comm {
namespace Devices {

namespace {

std::mutex rootMutex;
std::string rootPath = "/";  // guarded by rootMutex

// `root` + "/" + `rest` without doubling the slash.
std::string under(const std::string& root, const std::string& rest) {
    std::string out = root;
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    if (out != "/") out += '/';
    return out + rest;
}

// A sysfs attribute without its final line end; false when it cannot be read.
bool readAttribute(const fs::path& file, std::string& value) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    char buffer[4096];
    in.read(buffer, sizeof buffer);
    if (in.bad()) return false;
    value.assign(buffer, static_cast<std::size_t>(in.gcount()));
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    return true;
}

bool isUsbDevice(const fs::path& dir) {
    std::error_code error;
    return fs::is_regular_file(dir / "idVendor", error) &&
           fs::is_regular_file(dir / "idProduct", error);
}

std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Windows builds the id from the serial number only when every character of it is
// printable, not a space and not a comma.
bool serialUsable(const std::string& serial) {
    if (serial.empty()) return false;
    return std::all_of(serial.begin(), serial.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7F && c != ',';
    });
}

bool instanceId(const fs::path& dir, std::wstring& id) {
    std::string vendor, product, serial;
    if (!readAttribute(dir / "idVendor", vendor) || !readAttribute(dir / "idProduct", product))
        return false;
    if (!readAttribute(dir / "serial", serial) || !serialUsable(serial))
        serial = dir.filename().string();
    id = widen("USB\\VID_" + upper(vendor) + "&PID_" + upper(product) + "\\" + serial);
    return true;
}

// The names in `dir`, sorted; empty when it cannot be listed.
std::vector<std::string> sortedNames(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The USB device that the tty's `device` link leads into, found by walking up
// from where the link points; false for ttys of other buses.
bool owningUsbDevice(const fs::path& tty, const fs::path& sysDevices, fs::path& usbDevice) {
    std::error_code error;
    if (!fs::is_symlink(tty / "device", error)) return false;
    fs::path at = fs::canonical(tty / "device", error);
    if (error) return false;
    for (; at.has_relative_path() && at != sysDevices; at = at.parent_path()) {
        if (isUsbDevice(at)) {
            usbDevice = at;
            return true;
        }
    }
    return false;
}

}  // namespace

void setSystemRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(rootMutex);
    rootPath = root.empty() ? "/" : root;
}

std::string systemRoot() {
    std::lock_guard<std::mutex> lock(rootMutex);
    return rootPath;
}

UsbDeviceList listUsbDevices() {
    UsbDeviceList list;
    list.propertyQueryAvailable = true;
    const fs::path devices = under(systemRoot(), "sys/bus/usb/devices");
    for (const std::string& name : sortedNames(devices)) {
        const fs::path dir = devices / name;
        if (!isUsbDevice(dir)) continue;
        UsbDevice device;
        device.hasInstanceId = instanceId(dir, device.instanceId);
        std::string product;
        device.hasDescription = readAttribute(dir / "product", product);
        if (device.hasDescription) device.description = widen(product);
        list.devices.push_back(std::move(device));
    }
    return list;
}

PortList listSerialPorts() {
    PortList list;
    const std::string root = systemRoot();
    const fs::path ttys = under(root, "sys/class/tty");
    std::error_code error;
    list.classFound = fs::is_directory(ttys, error);
    if (!list.classFound) return list;
    fs::path sysDevices = fs::canonical(under(root, "sys/devices"), error);
    if (error) sysDevices.clear();
    for (const std::string& name : sortedNames(ttys)) {
        fs::path usbDevice;
        if (!owningUsbDevice(ttys / name, sysDevices, usbDevice)) continue;
        PortDevice port;
        port.hasInstanceId = instanceId(usbDevice, port.instanceId);
        port.hasFriendlyName = true;
        const std::string node = under(root, "dev/" + name);
        port.hasPortName = fs::exists(node, error);
        if (port.hasPortName) port.portName = widen(node);
        list.ports.push_back(std::move(port));
    }
    return list;
}

}  // namespace Devices
}  // namespace Comm
}  // namespace NuboLib
