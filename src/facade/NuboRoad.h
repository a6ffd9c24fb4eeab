#pragma once
// The operation road, shared by the facade's device methods.

#include <memory>

#include "facade/Nubo.h"
#include "transactions/ResultCodes.h"
#include "transactions/messages/FactoryMessages.h"

namespace NuboLib {

template <class T, class Fill, class Out, class... Extra>
int Nubo::run(Fill fill, Out out, Copy when, Extra&... extra) {
    Turn turn(*this);
    if (!check_comm_ready()) return Result::HostIo;
    Comm::CommChannel* const current = channel.get();
    std::unique_ptr<T> transaction(new T(current, extra...));
    fill(transaction->request);
    std::string line = transaction->request.pullMessageToSend();
    // Overwritten when the operation ends: a line may carry the erase key.
    const Transactions::Messages::detail::WipedText wipedLine(line);
    // Inside: a request refused for its inputs is not sent and copies nothing, as on -8.
    if (line.empty()) return Result::InvalidArgument;
    // Stale input goes before the request is written: a quick answer must stay.
    current->purgeCommPort();
    const bool sent = current->sendLine(line);
    turn.requestWritten();
    // The reply's echo is exactly the line that went out, kept here for the exchange.
    bool valid = false;
    std::string text;
    int echoLines = 0;
    if (sent && current->receiveText(line, text, echoLines)) {
        // The text is not needed here any more: the reply may keep it as its result line.
        transaction->response.takeText(std::move(text), echoLines);
        valid = transaction->validateTransaction();
    }
    if (valid || when == Copy::Always) out(*transaction);
    return transaction->response.code;
}

template <class T, class Fill>
int Nubo::run(Fill fill) {
    return run<T>(fill, [](T&) {}, Copy::WhenValid);
}

template <class T>
int Nubo::run() {
    return run<T>([](typename T::Request&) {});
}

}  // namespace NuboLib
