/*
 * Passes the port name to the base channel and keeps a copy.
 */
#include "comm/CommChannel.h"

namespace NuboLib {
namespace Comm {

CommChannel::CommChannel(const std::string& port) : Win32CommChannel(port), commPortName(port) {}

CommChannel::~CommChannel() = default;

}  // namespace Comm
}  // namespace NuboLib
