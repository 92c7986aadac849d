#pragma once
// Where a task stands in a robot's queue. Only the exact name reads.
// Immutable constants; safe from any thread.

#include "core/utility/JsonEnum.h"

#include <string_view>

namespace tallyvane::models {

enum class RobotTaskStatus {
    Queued,
    Navigating,
    Running,
    Paused,
};
BOOST_DESCRIBE_ENUM(RobotTaskStatus, Queued, Navigating, Running, Paused)

constexpr utility::JsonEnumForm<RobotTaskStatus> jsonEnumForm(RobotTaskStatus) {
    return {"com.velmora.userapp.shared.models.robot.RobotTaskStatus"};
}

}  // namespace tallyvane::models
