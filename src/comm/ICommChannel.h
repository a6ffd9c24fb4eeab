#pragma once

#include "ICommReceiveMessage.h"
#include "ICommSendMessage.h"
#include "dacta_export.h"

namespace NuboLib {
namespace Comm {

class DACTA_API ICommChannel {
public:
    virtual ~ICommChannel();
    virtual bool openChannel() = 0;
    virtual bool closeChannel() = 0;
    virtual bool isChannelOpened() const = 0;
    virtual bool sendToChannel(ICommSendMessage& message) = 0;
    virtual bool receiveFromChannel(ICommReceiveMessage& message) = 0;
};

}  // namespace Comm
}  // namespace NuboLib
