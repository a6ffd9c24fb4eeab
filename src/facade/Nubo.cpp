#include "facade/Nubo.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>

#include "comm/UsbSerialDevicesNubo.h"
#include "facade/Holds.h"

namespace NuboLib {

namespace {
const char* const kVendorId = "9A7E";
const char* const kReaderProductId = "0002";
const char* const kReaderName = "Orvia";
const char* const kCardReaderProductId = "0004";
const char* const kCardReaderName = "Torvan USB";

// `_comPort` is static: its lock is too. A std::mutex is constant-initialised.
std::mutex comPortLock;

// Shared by every facade, and never held during I/O but a line sent alone: guards
// `deviceName` and the marks below.
std::mutex stateLock;
std::condition_variable stateChanged;
// The facades whose running operation has written its request. Until that operation
// ends, its channel stays as it is, and a line sent alone may go on it.
std::vector<const Nubo*> requestsOut;

bool requestOut(const Nubo* nubo) {
    return std::find(requestsOut.begin(), requestsOut.end(), nubo) != requestsOut.end();
}
}  // namespace

detail::Holds detail::holds;

std::string Nubo::_comPort;

Nubo::Nubo() = default;
Nubo::~Nubo() = default;

Nubo::Turn::Turn(Nubo& owner) : nubo(owner) { nubo.mutex.lock(); }

Nubo::Turn::~Turn() {
    if (written) {
        // Waits for a line being sent on this channel: the next holder may replace it.
        std::lock_guard<std::mutex> lock(stateLock);
        requestsOut.erase(std::find(requestsOut.begin(), requestsOut.end(), &nubo));
    }
    nubo.mutex.unlock();
    // Taken once more so that a line that just found the mutex held is waiting by now.
    { std::lock_guard<std::mutex> lock(stateLock); }
    stateChanged.notify_all();
}

void Nubo::Turn::requestWritten() {
    if (written) return;
    if (detail::holds.requestOut) detail::holds.requestOut();
    {
        std::lock_guard<std::mutex> lock(stateLock);
        requestsOut.push_back(&nubo);
        written = true;
    }
    stateChanged.notify_all();
}

void Nubo::setComPort(const std::string& port) {
    std::lock_guard<std::mutex> lock(comPortLock);
    _comPort = port;
}

std::string Nubo::fixedPort() {
    std::lock_guard<std::mutex> lock(comPortLock);
    return _comPort;
}

std::string Nubo::getNuboCommPortbyPID(const std::string& productId, const std::string& productName) {
    UsbSerialDevicesNubo discovery(productName, kVendorId, productId);
    std::string port = discovery.getCommPort();
    if (!port.empty()) {
        std::lock_guard<std::mutex> lock(stateLock);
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
    auto fresh = std::make_unique<Comm::CommChannel>(port);
    // The port is opened without sharing: the old channel closes it first.
    std::unique_ptr<Comm::CommChannel> old = std::move(channel);
    channel = std::move(fresh);
    old.reset();
    return channel->openChannel();
}

bool Nubo::check_comm_ready() {
    if (!channel) return connect();
    if (!channel->isChannelOpened()) {
        channel.reset();
        return connect();
    }
    if (getNuboCommPort() == channel->commPortName) return true;
    channel.reset();
    return connect();
}

bool Nubo::disconnect() {
    channel.reset();
    return true;
}

bool Nubo::restart() {
    channel.reset();
    return connect();
}

bool Nubo::isConnected() {
    std::string name;
    {
        std::lock_guard<std::mutex> lock(stateLock);
        name = deviceName;
    }
    if (name.empty()) return false;
    return UsbSerialDevicesNubo::isConnected(name, kVendorId, kReaderProductId) ||
           UsbSerialDevicesNubo::isConnected(name, kVendorId, kCardReaderProductId);
}

int Nubo::sendAlone(Comm::ICommSendMessage& request) {
    std::unique_lock<std::mutex> state(stateLock);
    // An operation that holds the mutex and has not written its request yet (it may
    // be opening or replacing the channel) is waited for; its reply never is. The
    // wake-ups come from Turn; the timeout covers a holder that sends none.
    std::unique_lock<std::mutex> alone(mutex, std::defer_lock);
    for (bool waits = false; !alone.try_lock() && !requestOut(this); waits = true) {
        if (!waits && detail::holds.lineWaits) detail::holds.lineWaits();
        stateChanged.wait_for(state, std::chrono::milliseconds(10));
    }
    if (alone.owns_lock()) {
        // No operation runs: make the channel ready as one would.
        state.unlock();
        if (!check_comm_ready()) return Result::HostIo;
    }
    // Else the running operation's request is out, and its channel stays until that
    // operation ends, which waits for `stateLock`.
    if (!channel) return Result::HostIo;
    return channel->sendLineAlone(request) ? Result::Success : Result::UnknownError;
}

}  // namespace NuboLib
