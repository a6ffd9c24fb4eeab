#pragma once

#include <mutex>
#include <string>

#include "ICommChannel.h"
#include "PortHandle.h"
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
    // writes it whole, for a sender that reads its reply with receiveText. `line` is
    // framed in place: afterwards it is the line as sent, without its '\n'.
    bool sendLine(std::string& line);
    // Writes a request whose reply nobody reads (cancel, baud rate), maybe while
    // another thread reads on this channel: that read, and every later one, takes
    // a whole line equal to it for its echo, not for a reply.
    bool sendLineAlone(ICommSendMessage& message);
    // The read of receiveFromChannel for a reply to `sentLine` (as sendLine left it):
    // the echo of it is taken off the text's front as it arrives, never held, never
    // counted against the limit, and the read goes on until a line other than the
    // echoes is complete. `echoLines` tells how many lines of the echo went.
    bool receiveText(const std::string& sentLine, std::string& text, int& echoLines);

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
    // Frames `line` in place and writes it whole under the line lock.
    bool writeLine(std::string& line);
    // Writes in chunks, each flushed; stops at a failed or empty chunk. The byte-buffer
    // write reports a failure on standard output.
    std::size_t writeChunks(const void* data, std::size_t size, std::size_t chunkSize, bool reportFailure);
};

}  // namespace Comm
}  // namespace NuboLib
