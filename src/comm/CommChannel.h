#pragma once

#include <string>

#include "Win32CommChannel.h"

namespace NuboLib {
namespace Comm {

// The channel the facade owns; `commPortName` is compared with what discovery finds.
class DACTA_API CommChannel : public Win32CommChannel {
public:
    explicit CommChannel(const std::string& port);
    ~CommChannel() override;

    std::string commPortName;
};

}  // namespace Comm
}  // namespace NuboLib
