#pragma once
// The platform's serial-port operations the channel is built on, one per call of
// the Windows serial interface (CreateFileW, GetCommState, ...). Implemented by
// SerialPortWin32.cpp and SerialPortPosix.cpp.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "comm/PortHandle.h"

namespace NuboLib {
namespace Comm {
namespace SerialPort {

// Opens an existing port by name for reading and writing, not shared, for
// overlapped I/O. On failure returns kNoHandle and sets `error` (GetLastError/errno).
Handle open(const std::string& name, unsigned long& error);
// Reads the line settings: the live probe, false once the device is gone.
bool probe(Handle handle);
// Reads the settings and applies 8N1 raw, no flow control, DTR/RTS off at `baud`;
// false when the port refuses them.
bool applyLineSettings(Handle handle, unsigned long baud);
// Asks for queues of the given sizes; may be refused.
bool setQueueSizes(Handle handle, unsigned long input, unsigned long output);
// A read waits without limit for its first byte, then ends 50 ms after the last.
bool setTimeouts(Handle handle);
// Discards the receive and/or transmit queue.
bool purge(Handle handle, bool receive, bool transmit);
// Writes up to `size` bytes, waiting for completion; `written` tells how many.
bool write(Handle handle, const void* data, std::size_t size, std::size_t& written);
// Returns when everything written so far has been transmitted.
bool flush(Handle handle);
// Reads up to `size` bytes with the timeouts above; `got` tells how many.
bool read(Handle handle, void* buffer, std::size_t size, std::size_t& got);
// Takes the bytes of one read, in order, a piece at a time.
using ReadSink = std::function<void(const char* bytes, std::size_t count)>;
// The same read handed to `sink` in pieces as they come, so that no buffer of
// `size` bytes is needed for a read that brings far fewer. Exceptions of `sink`
// pass through.
bool read(Handle handle, std::size_t size, const ReadSink& sink, std::size_t& got);
// Bytes waiting in the input queue; also clears the port's error state.
bool inputCount(Handle handle, std::size_t& count);
void close(Handle handle);
// The system error number of the last failed call on this thread.
unsigned long lastError();

}  // namespace SerialPort
}  // namespace Comm
}  // namespace NuboLib
