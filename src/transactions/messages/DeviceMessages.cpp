#include "transactions/messages/DeviceMessages.h"

#include "utils/Utils.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

std::string EnvioWaitNoFinger::pullMessageToSend() { return "WaitNoFinger"; }
void RetornoWaitNoFinger::pushReceivedMessage(std::string& received) { parseStatusOnly(received); }

std::string EnvioCancel::pullMessageToSend() { return "CancelCapture"; }

void EnvioSetBaudrate::set_baudrate(int value) { baudrate = value; }
int EnvioSetBaudrate::get_baudrate() const { return baudrate; }
std::string EnvioSetBaudrate::pullMessageToSend() {
    return Utils::to_pipe(std::string("SetBaudRate"), baudrate);
}

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
