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
    // The request line the reader may echo before its result, without any '\r' or
    // '\n'; empty when none is known. The channel keeps reading while it has only
    // seen this echo, since the result can come much later (a capture). A reference,
    // valid while the message lives: an echo can be as large as a firmware file.
    virtual const std::string& expectedEcho();
    // The channel's way in: the text is the reply's to keep, so a large result line
    // can be moved out of it rather than copied. By default it is only read.
    virtual void takeReceivedMessage(std::string&& received);
};

}  // namespace Comm
}  // namespace NuboLib
