#pragma once
// The firmware update: the whole file in one request line, as base64 followed by
// the CRC-32 of that base64 text; the reader answers with a status.

#include <string>

#include "ReceiveMessageBase.h"
#include "SendMessageBase.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

// Keeps the caller's file name without copying it: it must stay valid until the
// transaction is deleted. The file is read when the line is built, not before.
class DACTA_API EnvioUpdateFirmware : public SendMessageBase {
public:
    const char* filename = nullptr;

    void setFilename(const char* name);
    const char* getFilename() const;
    // The bytes of the named regular file, read once in binary up to its end; empty
    // when there is no name, the file cannot be opened, is no regular file (a
    // directory, a device, a FIFO), its size cannot be told, the reading fails or
    // yields fewer bytes than its size, or it is too large for one request.
    std::string readFile(const char* name);
    // "UpdateFirmware|base64 of the file|CRC-32 of that base64"; the empty text,
    // which is never sent, when readFile gives nothing (an empty file included).
    std::string pullMessageToSend() override;
};

class DACTA_API RetornoUpdateFirmware : public ReceiveMessageBase {
public:
    EnvioUpdateFirmware* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
