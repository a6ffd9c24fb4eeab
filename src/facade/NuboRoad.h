#pragma once
// The operation road, shared by the facade's device methods.

#include <memory>

#include "facade/Nubo.h"
#include "transactions/ResultCodes.h"

namespace NuboLib {

template <class T, class Fill, class Out, class... Extra>
int Nubo::run(Fill fill, Out out, Copy when, Extra&... extra) {
    // Counted before the mutex is taken, so that no moment is left in which a cancel
    // would find this operation started but neither connecting nor connected.
    Preparation preparation(*this);
    std::lock_guard<std::mutex> lock(mutex);
    const bool ready = check_comm_ready();
    preparation.finish();
    if (!ready) return Result::HostIo;
    const std::shared_ptr<Comm::CommChannel> current = currentChannel();
    if (!current) return Result::HostIo;
    std::unique_ptr<T> transaction(new T(current.get(), extra...));
    fill(transaction->request);
    bool valid = false;
    std::string line = transaction->request.pullMessageToSend();
    int result = Result::InvalidArgument;
    if (!line.empty()) {
        // The reply recognises exactly what went out as its echo.
        transaction->response.setSentLine(line);
        // Stale input goes before the request is written: a quick answer must stay.
        current->purgeCommPort();
        // The line goes with the send, not at the end of the receive: a large request
        // must not be held twice while the reply is read.
        const bool sent = current->sendLine(std::move(line));
        if (sent && current->receiveFromChannel(transaction->response)) valid = transaction->validateTransaction();
        result = transaction->response.code;
        // Inside: a request refused for its inputs copies nothing, as on -8.
        if (valid || when == Copy::Always) out(*transaction);
    }
    return result;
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
