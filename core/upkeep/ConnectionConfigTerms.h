#pragma once
// What a stored connection is good for: reaching the venue's robot server, the organization's cloud account,
// or both. Pure functions.

#include "core/models/RobotServerConnectionConfig.h"

#include <optional>
#include <string>

namespace tallyvane::upkeep {

// Present and holding more than white space.
bool isNotBlank(const std::optional<std::string>& text);

// A connection to the venue's robot server: service name and password both hold more than white space.
bool isRobotServerConfig(const models::RobotServerConnectionConfig& config);
// A connection to the organization's cloud account: the access code holds more than white space.
bool hasAccessCode(const models::RobotServerConnectionConfig& config);
// The same venue: both absent, or both present with the same service name and access code (what the saved
// list keys its entries by), whatever their names, passwords and organizations.
bool isSameVenue(const std::optional<models::RobotServerConnectionConfig>& a,
                 const std::optional<models::RobotServerConnectionConfig>& b);

}  // namespace tallyvane::upkeep
