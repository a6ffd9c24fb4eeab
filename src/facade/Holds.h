#pragma once
// Points where a test holds an operation or a line sent alone, to see the order
// they reach the reader in without relying on timing. Unset outside tests; set
// them only while no operation runs.

#include <functional>

namespace NuboLib {
namespace detail {

struct Holds {
    // An operation's request is written; a line waiting for it is not let go yet.
    std::function<void()> requestOut;
    // A line sent alone starts waiting for a running operation's request. Called
    // under the facade's state lock: it must not block.
    std::function<void()> lineWaits;
};

extern Holds holds;

}  // namespace detail
}  // namespace NuboLib
