/*
 * Builds the lines of the device commands and takes in the replies of those that have one.
 * Requests with a setting keep it until the line is built; replies carry only a status, except the
 * identification, which also fills three texts.
 */
#include "transactions/messages/DeviceMessages.h"

#include "utils/Utils.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

std::string EnvioWaitNoFinger::pullMessageToSend() { return "WaitNoFinger"; }
void RetornoWaitNoFinger::pushReceivedMessage(std::string& received) { parseStatusOnly(received, request); }

std::string EnvioGetDeviceIdentification::pullMessageToSend() { return "GetDeviceIdentification"; }

void RetornoGetDeviceIdentification::pushReceivedMessage(std::string& received) {
    parseReply(
        received, request, 0,
        [this](std::vector<std::string>& f) {
            // at() throws on a missing field; it does the counting here, since parseReply is given
            // 0 rather than a minimum.
            identity1 = f.at(1);
            identity2 = f.at(2);
            identity3 = f.at(3);
        },
        [this] {
            // Also removes texts already stored when a later field was missing.
            identity1.clear();
            identity2.clear();
            identity3.clear();
        });
}

void EnvioSetRsxxxMode::set_mode(int value) { mode = value; }
int EnvioSetRsxxxMode::get_mode() const { return mode; }
// Mode 1 gives "SetRsxxxMode|1".
std::string EnvioSetRsxxxMode::pullMessageToSend() { return Utils::to_pipe(std::string("SetRsxxxMode"), mode); }

void RetornoSetRsxxxMode::pushReceivedMessage(std::string& received) {
    parseStatusOnly(received, request);
}

std::string EnvioCancel::pullMessageToSend() { return "CancelCapture"; }

void EnvioSetBaudrate::set_baudrate(int value) { baudrate = value; }
int EnvioSetBaudrate::get_baudrate() const { return baudrate; }
std::string EnvioSetBaudrate::pullMessageToSend() {
    return Utils::to_pipe(std::string("SetBaudRate"), baudrate);
}

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
