#include "core/upkeep/ConnectionConfigTerms.h"

#include <algorithm>
#include <cctype>

namespace tallyvane::upkeep {

bool isNotBlank(const std::optional<std::string>& text) {
    return text &&
           std::any_of(text->begin(), text->end(), [](unsigned char c) { return std::isspace(c) == 0; });
}

bool isRobotServerConfig(const models::RobotServerConnectionConfig& config) {
    return isNotBlank(config.serviceName) && isNotBlank(config.password);
}

bool hasAccessCode(const models::RobotServerConnectionConfig& config) {
    return isNotBlank(config.accessCode);
}

}  // namespace tallyvane::upkeep
