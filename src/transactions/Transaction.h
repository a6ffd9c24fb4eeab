#pragma once

#include "ResultCodes.h"

namespace NuboLib {
namespace Comm {
class CommChannel;
}

namespace Transactions {

// One exchange with the reader: a request, its reply and the channel they travel on.
// Lives on the heap for one operation; the reply points into the same object.
template <class EnvioX, class RetornoX>
class Transaction {
public:
    using Request = EnvioX;
    using Response = RetornoX;

    EnvioX request;
    RetornoX response;
    Comm::CommChannel* channel;

    explicit Transaction(Comm::CommChannel* commChannel) : channel(commChannel) {
        response.request = &request;
    }
    virtual ~Transaction() = default;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    virtual bool validateTransaction() = 0;

protected:
    // The check most commands use: a result line was accepted and its code converted.
    bool usualValidation() const { return response.code != Result::UnknownError && !response.text.empty(); }
};

}  // namespace Transactions
}  // namespace NuboLib
