#pragma once
// The reader's settings by number: the group and name each one travels under, and
// the check a proposed value must pass before it is sent.

#include <functional>
#include <map>
#include <string>

#include "dacta_export.h"

namespace NuboLib {
namespace ConfigUtil {

// Where the reader keeps one setting.
struct config_pair {
    std::string group;
    std::string name;
};

// Setting id to its group and name, and to the check of a value text (true: it may
// be sent). The same ids in both: 1, 2 and 4 to 12. Built during static
// initialisation and only read afterwards, so any thread may consult them.
DACTA_API extern const std::map<int, config_pair> config_params;
DACTA_API extern const std::map<int, std::function<bool(const std::string&)>> config_validators;

}  // namespace ConfigUtil
}  // namespace NuboLib
