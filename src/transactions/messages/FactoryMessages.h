#pragma once
// The factory commands: serial number and date, sensor calibration, end of
// manufacturing and boot erase. Every reply is the result code alone. The texts go
// to the reader as the caller wrote them; one that would add a field or end the line
// gives the empty request, which is never sent.

#include <cstddef>
#include <string>

#include "ReceiveMessageBase.h"
#include "SendMessageBase.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

namespace detail {
using Utils::detail::wipe;

// Wipes a text when it goes out of scope, exceptions included.
class WipedText {
public:
    explicit WipedText(std::string& text) : text_(text) {}
    ~WipedText() { wipe(text_); }
    WipedText(const WipedText&) = delete;
    WipedText& operator=(const WipedText&) = delete;

private:
    std::string& text_;
};
}  // namespace detail

class DACTA_API EnvioGravar : public SendMessageBase {
public:
    std::string serialNumber;
    std::string date;

    void setSerialNumber(const std::string& value);
    void setDate(const std::string& value);
    const std::string& getSerialNumber() const;
    const std::string& getDate() const;
    // "Gravar|serial number|date"; the empty text when either is empty or holds
    // '|', '\r' or '\n'.
    std::string pullMessageToSend() override;
};

class DACTA_API RetornoGravar : public ReceiveMessageBase {
public:
    EnvioGravar* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

// The rectangle starts as 0, 0, 0, 0, so a request taken before the setters is
// still a defined line.
class DACTA_API EnvioCalibrar : public SendMessageBase {
public:
    int initialX = 0;
    int initialY = 0;
    int finalWidth = 0;
    int finalHeight = 0;

    void setInitialX(int value);
    void setInitialY(int value);
    void setFinalWidth(int value);
    void setFinalHeight(int value);
    int getInitialX() const;
    int getInitialY() const;
    int getFinalWidth() const;
    int getFinalHeight() const;
    // "Calibrar|x|y|width|height"; the empty text when any of them is negative.
    std::string pullMessageToSend() override;
};

class DACTA_API RetornoCalibrar : public ReceiveMessageBase {
public:
    EnvioCalibrar* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

// The key is the caller's secret: overwritten when it is replaced and when the
// request goes.
class DACTA_API EnvioErase : public SendMessageBase {
public:
    std::string key;

    ~EnvioErase() override;
    void setKey(const std::string& value);
    std::string getKey() const;
    // "EraseBoot|key"; the empty text when the key is empty or holds '|', '\r' or '\n'.
    std::string pullMessageToSend() override;
};

// A result line may hold the key: overwritten when the reply goes.
class DACTA_API RetornoErase : public ReceiveMessageBase {
public:
    EnvioErase* request = nullptr;

    ~RetornoErase() override;
    void pushReceivedMessage(std::string& received) override;
};

class DACTA_API EnvioFinalizarFabricacao : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

class DACTA_API RetornoFinalizarFabricacao : public ReceiveMessageBase {
public:
    EnvioFinalizarFabricacao* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
