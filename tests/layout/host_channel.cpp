// The library's side of the host test: its own channel, from its own headers.
#include "HostChannel.h"

#include "comm/CommChannel.h"
#include "comm/ICommSendMessage.h"

namespace hostlayout {

namespace {
struct Line : NuboLib::Comm::ICommSendMessage {
    explicit Line(std::string t) : text(std::move(t)) {}
    std::string pullMessageToSend() override { return text; }
    std::string text;
};
}  // namespace

bool exchangeOnChannel(const std::string& port, const std::string& line, NuboLib::Comm::ICommReceiveMessage& reply) {
    NuboLib::Comm::CommChannel channel(port);
    if (!channel.openChannel()) return false;
    Line request(line);
    return channel.sendToChannel(request) && channel.receiveFromChannel(reply);
}

}  // namespace hostlayout
