#pragma once

#include <string>

#include "dacta_export.h"

namespace NuboLib {
namespace Comm {

// A request: the line to send, without its line end.
class DACTA_API ICommSendMessage {
public:
    virtual ~ICommSendMessage();
    virtual std::string pullMessageToSend() = 0;
};

}  // namespace Comm
}  // namespace NuboLib
