#include "facade/Nubo.h"

#include "comm/UsbSerialDevicesNubo.h"

namespace NuboLib {

namespace {
const char* const kVendorId = "9A7E";
const char* const kReaderProductId = "0002";
const char* const kReaderName = "Orvia";
const char* const kCardReaderProductId = "0004";
const char* const kCardReaderName = "Torvan USB";

// `_comPort` is static: its lock is too. A std::mutex is constant-initialised.
std::mutex comPortLock;
}  // namespace

std::string Nubo::_comPort;

Nubo::Nubo() = default;
Nubo::~Nubo() = default;

void Nubo::setComPort(const std::string& port) {
    std::lock_guard<std::mutex> lock(comPortLock);
    _comPort = port;
}

std::string Nubo::fixedPort() {
    std::lock_guard<std::mutex> lock(comPortLock);
    return _comPort;
}

Nubo::Preparation::Preparation(Nubo& owner) : nubo(owner) {
    std::lock_guard<std::mutex> lock(nubo.channelLock);
    ++nubo.preparing;
}

Nubo::Preparation::~Preparation() { finish(); }

void Nubo::Preparation::finish() {
    if (!counted) return;
    counted = false;
    {
        std::lock_guard<std::mutex> lock(nubo.channelLock);
        --nubo.preparing;
    }
    nubo.channelSettled.notify_all();
}

std::shared_ptr<Comm::CommChannel> Nubo::channelOnceReady() {
    std::unique_lock<std::mutex> lock(channelLock);
    // `opened` is written only before a channel is published.
    channelSettled.wait(lock, [this] { return preparing == 0 || (channel && channel->opened); });
    return channel && channel->opened ? channel : nullptr;
}

std::shared_ptr<Comm::CommChannel> Nubo::currentChannel() {
    std::lock_guard<std::mutex> lock(channelLock);
    return channel;
}

void Nubo::dropChannel() {
    std::shared_ptr<Comm::CommChannel> old;
    {
        std::lock_guard<std::mutex> lock(channelLock);
        old.swap(channel);
    }
}

std::string Nubo::getNuboCommPortbyPID(const std::string& productId, const std::string& productName) {
    UsbSerialDevicesNubo discovery(productName, kVendorId, productId);
    std::string port = discovery.getCommPort();
    if (!port.empty()) {
        std::lock_guard<std::mutex> lock(channelLock);
        deviceName = productName;
    }
    return port;
}

std::string Nubo::getNuboCommPort() {
    std::string fixed = fixedPort();
    if (!fixed.empty()) return fixed;
    // The card reader first, so that the fingerprint reader, when present, wins
    // and is the one `deviceName` names.
    std::string cardReader = getNuboCommPortbyPID(kCardReaderProductId, kCardReaderName);
    std::string reader = getNuboCommPortbyPID(kReaderProductId, kReaderName);
    return reader.empty() ? cardReader : reader;
}

bool Nubo::connect() {
    const std::string port = getNuboCommPort();
    if (port.empty()) return false;
    auto fresh = std::make_shared<Comm::CommChannel>(port);
    // The port is opened without sharing: the old channel closes it first. The new
    // channel is published once opened, so nothing else sees it half set up.
    dropChannel();
    const bool opened = fresh->openChannel();
    {
        std::lock_guard<std::mutex> lock(channelLock);
        channel = std::move(fresh);
    }
    channelSettled.notify_all();
    return opened;
}

bool Nubo::check_comm_ready() {
    std::shared_ptr<Comm::CommChannel> current = currentChannel();
    if (!current) return connect();
    if (!current->isChannelOpened()) {
        current.reset();
        dropChannel();
        return connect();
    }
    const std::string name = current->commPortName;
    current.reset();
    if (getNuboCommPort() == name) return true;
    dropChannel();
    return connect();
}

bool Nubo::disconnect() {
    dropChannel();
    return true;
}

bool Nubo::restart() {
    dropChannel();
    return connect();
}

bool Nubo::isConnected() {
    std::string name;
    {
        std::lock_guard<std::mutex> lock(channelLock);
        name = deviceName;
    }
    if (name.empty()) return false;
    return UsbSerialDevicesNubo::isConnected(name, kVendorId, kReaderProductId) ||
           UsbSerialDevicesNubo::isConnected(name, kVendorId, kCardReaderProductId);
}

}  // namespace NuboLib
