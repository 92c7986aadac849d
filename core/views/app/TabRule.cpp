/*
 * Maps a connection to tab visibility: without one neither tab shows, and wherever the robot tabs
 * show, the prints tab does too.
 */
#include "core/views/app/TabRule.h"

#include "core/upkeep/ConnectionConfigTerms.h"

namespace tallyvane::views::app {

bool showsRobotTabs(const std::optional<models::RobotServerConnectionConfig>& config) {
    return config && upkeep::isRobotServerConfig(*config);
}

bool showsPrintsTab(const std::optional<models::RobotServerConnectionConfig>& config) {
    return showsRobotTabs(config) || (config && upkeep::hasAccessCode(*config));
}

}  // namespace tallyvane::views::app
