#include "transactions/messages/ParameterMessages.h"

#include <utility>
#include <vector>

#include "config/ConfigUtil.h"
#include "transactions/ResultCodes.h"
#include "utils/Utils.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

namespace {

// Whether `value` may be sent as setting `id`. Never throws for an unknown id or a
// check that fails by throwing.
bool valueAccepted(int id, const std::string& value) {
    try {
        if (ConfigUtil::config_params.count(id) == 0) return false;
        if (!ConfigUtil::config_validators.at(id)(value)) return false;
    } catch (...) {
        return false;
    }
    // A check that reads only a leading number passes '7|1' too.
    return Utils::fits_field(value);
}

}  // namespace

const int& EnvioSetConfig::getConfig() const { return config; }
void EnvioSetConfig::setConfig(const int& id) { config = id; }
const std::string& EnvioSetConfig::getValue() const { return value; }
void EnvioSetConfig::setValue(const std::string& text) { value = text; }

std::string EnvioSetConfig::pullMessageToSend() {
    if (!valueAccepted(config, value)) return std::string();
    const ConfigUtil::config_pair& setting = ConfigUtil::config_params.at(config);
    return Utils::to_pipe(std::string("SetConfig"), setting.group, setting.name, value);
}

void RetornoSetConfig::pushReceivedMessage(std::string& received) {
    std::string line;
    if (!selectResultLine(received, request, line)) return;
    // The request was empty: what the reader answered is not about this setting.
    if (request == nullptr || !valueAccepted(request->getConfig(), request->getValue())) {
        code = Result::InvalidArgument;
        return;
    }
    parseLine(std::move(line), 1, [](std::vector<std::string>&) {}, [] {});
}

const int& EnvioGetConfig::getConfig() const { return config; }
void EnvioGetConfig::setConfig(const int& id) { config = id; }

std::string EnvioGetConfig::pullMessageToSend() {
    const auto setting = ConfigUtil::config_params.find(config);
    if (setting == ConfigUtil::config_params.end() || ConfigUtil::config_validators.count(config) == 0)
        return std::string();
    return Utils::to_pipe(std::string("GetConfig"), setting->second.group, setting->second.name);
}

void RetornoGetConfig::pushReceivedMessage(std::string& received) {
    std::string line;
    if (!selectResultLine(received, request, line)) return;
    if (request == nullptr || ConfigUtil::config_params.count(request->getConfig()) == 0) {
        code = Result::InvalidArgument;
        return;
    }
    parseLine(
        std::move(line), 2, [this](std::vector<std::string>& f) { value = std::move(f[1]); },
        [this] { value.clear(); });
}

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
