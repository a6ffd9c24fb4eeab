#pragma once

#include <mutex>
#include <string>

#include "ICommChannel.h"
#include "PortHandle.h"
#include "dacta_export.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {
class ReceiveMessageBase;
}
}  // namespace Transactions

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
    // writes it whole; sendToChannel is this on the message's text. `line` is framed
    // in place: afterwards it is the line as sent, without its '\n'.
    bool sendLine(std::string& line);
    // receiveFromChannel for a reply to `sentLine` (as sendLine left it): the echo of
    // it is taken off the reply's front as it arrives, never held, never counted
    // against the reply's limit, and the read goes on until a line other than the
    // echo is complete.
    bool receiveReply(Transactions::Messages::ReceiveMessageBase& reply, const std::string& sentLine);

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
    // Writes in chunks, each flushed; stops at a failed or empty chunk. The byte-buffer
    // write reports a failure on standard output.
    std::size_t writeChunks(const void* data, std::size_t size, std::size_t chunkSize, bool reportFailure);
};

}  // namespace Comm
}  // namespace NuboLib
