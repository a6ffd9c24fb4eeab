// Card operations: the number of the card held to the reader. The C interface
// has no functions for them; the facade is their interface.

#include "facade/NuboRoad.h"
#include "transactions/Card.h"

namespace NuboLib {

// The number is copied only from a valid reply: with no card the caller's stays.

int Nubo::getMifare(unsigned long long& cardNumber) {
    return run<Transactions::GetMifare>(
        [](Transactions::GetMifare::Request&) {},
        [&](Transactions::GetMifare& t) { cardNumber = t.response.cardNumber; }, Copy::WhenValid);
}

int Nubo::getASK(unsigned long long& cardNumber) {
    return run<Transactions::GetRfid>(
        [](Transactions::GetRfid::Request&) {},
        [&](Transactions::GetRfid& t) { cardNumber = t.response.cardNumber; }, Copy::WhenValid);
}

}  // namespace NuboLib
