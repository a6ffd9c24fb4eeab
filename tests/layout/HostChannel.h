#pragma once
// The seam between a host's translation unit, which declares the reply interface
// itself, and the library's channel: only a forward declaration crosses it.

#include <string>

namespace NuboLib {
namespace Comm {
class ICommReceiveMessage;
}
}  // namespace NuboLib

namespace hostlayout {

// Opens the library's channel on `port`, sends `line` and receives the reply into
// `reply`; true when the port opened and both the send and the receive succeeded.
bool exchangeOnChannel(const std::string& port, const std::string& line, NuboLib::Comm::ICommReceiveMessage& reply);

}  // namespace hostlayout
