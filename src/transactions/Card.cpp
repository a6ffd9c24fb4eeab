/*
 * Accepts a card reply only when it carries both result text and a non-zero number, one test
 * shared by the Mifare and RFID commands, which otherwise differ in their messages.
 */
#include "transactions/Card.h"

namespace NuboLib {
namespace Transactions {

namespace {
template <class Reply>
bool holdsCard(const Reply& response) {
    return response.cardNumber != 0 && !response.text.empty();
}
}  // namespace

GetMifare::GetMifare(Comm::CommChannel* channel) : Transaction(channel) {}
bool GetMifare::validateTransaction() { return holdsCard(response); }

GetRfid::GetRfid(Comm::CommChannel* channel) : Transaction(channel) {}
bool GetRfid::validateTransaction() { return holdsCard(response); }

}  // namespace Transactions
}  // namespace NuboLib
