#pragma once
// Which home tabs a connection allows: the robot tabs for a robot-server connection, the prints tab for that
// or for an organization's access code. Pure functions.

#include "core/models/RobotServerConnectionConfig.h"

#include <optional>

namespace tallyvane::views::app {

bool showsRobotTabs(const std::optional<models::RobotServerConnectionConfig>& config);
bool showsPrintsTab(const std::optional<models::RobotServerConnectionConfig>& config);

}  // namespace tallyvane::views::app
