// Device operations: waiting for the finger to lift, the reader's identification
// and mode, and the lines sent alone while another operation may be running
// (cancel, baud rate).

#include "facade/NuboRoad.h"
#include "transactions/Device.h"
#include "transactions/messages/DeviceMessages.h"

namespace NuboLib {

int Nubo::waitNoFinger() { return run<Transactions::WaitNoFinger>(); }

int Nubo::getDeviceIdentification(std::string& identity1, std::string& identity2, std::string& identity3) {
    return run<Transactions::GetDeviceIdentification>(
        [](Transactions::GetDeviceIdentification::Request&) {},
        [&](Transactions::GetDeviceIdentification& t) {
            identity1 = std::move(t.response.identity1);
            identity2 = std::move(t.response.identity2);
            identity3 = std::move(t.response.identity3);
        },
        Copy::WhenValid);
}

// The command never validates and has no outputs: the result is the reader's code.
int Nubo::SetRsxxxMode(int mode) {
    return run<Transactions::SetRsxxxMode>(
        [mode](Transactions::SetRsxxxMode::Request& request) { request.set_mode(mode); });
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
