#pragma once
// The reader's settings: SetConfig writes one, GetConfig reads one, each addressed
// by the id of the parameter table. Values travel as text both ways.

#include <string>

#include "ReceiveMessageBase.h"
#include "SendMessageBase.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

// The id of a request whose setting was never set: in no table.
constexpr int kNoConfig = -1;

// "SetConfig|group|name|value"; the empty text, which is never sent, for an id
// outside the table, a value its check refuses, or one that cannot travel as a
// field ('|', '\r', '\n').
class DACTA_API EnvioSetConfig : public SendMessageBase {
public:
    int config = kNoConfig;
    std::string value;

    const int& getConfig() const;
    void setConfig(const int& id);
    const std::string& getValue() const;
    void setValue(const std::string& text);
    std::string pullMessageToSend() override;
};

// The code alone. A reply to a request that came out empty gives -4, whatever the
// reader said.
class DACTA_API RetornoSetConfig : public ReceiveMessageBase {
public:
    EnvioSetConfig* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

// "GetConfig|group|name"; the empty text for an id outside the table.
class DACTA_API EnvioGetConfig : public SendMessageBase {
public:
    int config = kNoConfig;

    const int& getConfig() const;
    void setConfig(const int& id);
    std::string pullMessageToSend() override;
};

// Code and value, exactly two fields; the value as the reader sent it. A reply to a
// request for an id outside the table gives -4.
class DACTA_API RetornoGetConfig : public ReceiveMessageBase {
public:
    std::string value;
    EnvioGetConfig* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
