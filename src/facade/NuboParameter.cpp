// Parameter operations: writing and reading one setting of the reader.

#include <utility>

#include "facade/NuboRoad.h"
#include "transactions/Parameter.h"

namespace NuboLib {

// The lambda fills the request before run builds the line from it; a request that yields an empty
// line ends in InvalidArgument and is not sent.
int Nubo::setConfig(int id, std::string value) {
    return run<Transactions::SetConfig>(
        [&](Transactions::SetConfig::Request& request) {
            request.setConfig(id);
            request.setValue(value);
        });
}

// value is assigned only when GetConfig validates, so a reply with an empty value leaves the
// caller's string as it was.
int Nubo::getConfig(int id, std::string& value) {
    return run<Transactions::GetConfig>(
        [&](Transactions::GetConfig::Request& request) { request.setConfig(id); },
        [&](Transactions::GetConfig& t) { value = std::move(t.response.value); }, Copy::WhenValid);
}

}  // namespace NuboLib
