#pragma once

#include "../../comm/ICommSendMessage.h"
#include "dacta_export.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

// Base of every request class.
class DACTA_API SendMessageBase : public Comm::ICommSendMessage {
public:
    ~SendMessageBase() override;

protected:
    SendMessageBase() = default;
};

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
