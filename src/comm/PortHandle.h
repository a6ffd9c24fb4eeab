#pragma once
// The platform's port handle, the one piece of the serial layer a channel's
// declaration needs.

#include <cstdint>

namespace NuboLib {
namespace Comm {
namespace SerialPort {

// A Windows HANDLE or a file descriptor. kNoHandle, no port open, is null on Windows
// (hosts test the channel's handle for null) and -1 for a descriptor.
using Handle = std::intptr_t;
#ifdef _WIN32
constexpr Handle kNoHandle = 0;
#else
constexpr Handle kNoHandle = -1;
#endif

}  // namespace SerialPort
}  // namespace Comm
}  // namespace NuboLib
