// Device operations: waiting for the finger to lift, and the lines sent alone
// while another operation may be running (cancel, baud rate).

#include "facade/NuboRoad.h"
#include "transactions/Device.h"
#include "transactions/messages/DeviceMessages.h"

namespace NuboLib {

int Nubo::waitNoFinger() { return run<Transactions::WaitNoFinger>(); }

int Nubo::sendAlone(Comm::ICommSendMessage& request) {
    std::shared_ptr<Comm::CommChannel> current;
    std::unique_lock<std::mutex> lock(mutex, std::try_to_lock);
    if (lock.owns_lock()) {
        if (!check_comm_ready()) return Result::HostIo;
        current = currentChannel();
    } else {
        // An operation runs: write on its channel as it is, never replace it.
        current = currentChannel();
    }
    if (!current) return Result::HostIo;
    return current->sendToChannel(request) ? Result::Success : Result::UnknownError;
}

int Nubo::cancel() {
    Transactions::Messages::EnvioCancel request;
    return sendAlone(request);
}

int Nubo::SetBaudrate(int baudrate) {
    Transactions::Messages::EnvioSetBaudrate request;
    request.set_baudrate(baudrate);
    return sendAlone(request);
}

}  // namespace NuboLib
