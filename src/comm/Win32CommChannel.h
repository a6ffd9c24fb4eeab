#pragma once

#include <mutex>
#include <string>

#include "comm/ICommChannel.h"
#include "comm/SerialPort.h"
#include "dacta_export.h"

namespace NuboLib {
namespace Comm {

// The serial channel to the reader: frames request lines, reads reply text.
// Keeps its Windows name on every platform; the port calls go through SerialPort.
class DACTA_API Win32CommChannel : public ICommChannel {
public:
    explicit Win32CommChannel(const std::string& port);
    ~Win32CommChannel() override;
    Win32CommChannel(const Win32CommChannel&) = delete;
    Win32CommChannel& operator=(const Win32CommChannel&) = delete;

    bool openChannel() override;
    bool closeChannel() override;
    bool isChannelOpened() const override;
    bool sendToChannel(ICommSendMessage& message) override;
    bool receiveFromChannel(ICommReceiveMessage& message) override;

    // Frames a request text already built (every '\n' removed, one appended) and
    // writes it whole; sendToChannel is this on the message's text.
    bool sendLine(std::string line);

    std::size_t write(const std::string& data);
    int read(std::string& text);

    int clearRxBytes();
    bool purgeCommPort();
    unsigned int bytesAvailable();
    bool flushCommPort();
    int read(unsigned char* buffer, int size);
    int write(const unsigned char* data, int size);

    std::mutex receiveMutex;
    std::string portName;
    SerialPort::Handle handle = SerialPort::kNoHandle;
    bool opened = false;

private:
    // Keeps whole request lines from interleaving (a cancel during a long request).
    std::mutex writeMutex;
    int read(std::string& text, ICommReceiveMessage* echoOf);
    // Writes in chunks, each flushed; stops at a failed or empty chunk. The byte-buffer
    // write reports a failure on standard output.
    std::size_t writeChunks(const void* data, std::size_t size, std::size_t chunkSize, bool reportFailure);
};

}  // namespace Comm
}  // namespace NuboLib
