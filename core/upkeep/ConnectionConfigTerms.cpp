/*
 * Tests on the optional fields of a stored connection, where an absent text counts the same as a
 * blank one, and a comparison of two connections that may both be absent.
 */
#include "core/upkeep/ConnectionConfigTerms.h"

#include "core/utility/TextRules.h"

namespace tallyvane::upkeep {

bool isNotBlank(const std::optional<std::string>& text) {
    return text && !utility::isBlank(*text);
}

bool isRobotServerConfig(const models::RobotServerConnectionConfig& config) {
    return isNotBlank(config.serviceName) && isNotBlank(config.password);
}

bool hasAccessCode(const models::RobotServerConnectionConfig& config) {
    return isNotBlank(config.accessCode);
}

bool isSameVenue(const std::optional<models::RobotServerConnectionConfig>& a,
                 const std::optional<models::RobotServerConnectionConfig>& b) {
    // Settles the cases with an absent side, so both can be dereferenced below.
    if (!a || !b) return a.has_value() == b.has_value();
    return a->serviceName == b->serviceName && a->accessCode == b->accessCode;
}

}  // namespace tallyvane::upkeep
