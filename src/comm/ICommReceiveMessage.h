#pragma once

#include <string>

#include "dacta_export.h"

namespace NuboLib {
namespace Comm {

// A reply: takes the text the channel read.
class DACTA_API ICommReceiveMessage {
public:
    virtual ~ICommReceiveMessage();
    virtual void pushReceivedMessage(std::string& received) = 0;
};

}  // namespace Comm
}  // namespace NuboLib
