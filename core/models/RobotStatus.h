#pragma once
// Whether the robot server reaches the robot. Only the exact name reads.
// Immutable constants; safe from any thread.

#include "core/utility/JsonEnum.h"

#include <string_view>

namespace tallyvane::models {

enum class RobotStatus {
    DISCONNECTED,
    CONNECTED,
};
BOOST_DESCRIBE_ENUM(RobotStatus, DISCONNECTED, CONNECTED)

constexpr utility::JsonEnumForm<RobotStatus> jsonEnumForm(RobotStatus) {
    return {"com.velmora.userapp.shared.models.robot.RobotStatus"};
}

}  // namespace tallyvane::models
