#pragma once
// One row of a robot's task queue, ready to draw: the task, its texts, its status colour and the countdown
// until it may start. A row stands for the task's whole value: a task that changes in any field makes a new
// row, whose countdown starts again. A value; safe from any thread.

#include "core/models/RobotTask.h"
#include "core/views/robots/ColourRole.h"

#include <boost/describe/class.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::views::robot_tasks {

struct RobotTaskRow {
    static constexpr std::string_view kSerialName = "RobotTaskRow";
    models::RobotTask task;
    // What the task will do, when it was created (time of day and date) and its status, in the current
    // language; worked out once, when the row is made.
    std::string description;
    std::string createdText;
    std::string statusLabel;
    robots::ColourRole statusColour = robots::ColourRole::DarkGray;
    // The can_start_in text while one millisecond or more remains.
    std::optional<std::string> countdown;
    // Milliseconds until `canStartAt` when the countdown text last changed; once 0 or less it is never
    // worked out again.
    std::int64_t remainingMillis = 0;
    bool operator==(const RobotTaskRow&) const = default;
};
BOOST_DESCRIBE_STRUCT(RobotTaskRow, (),
                      (task, description, createdText, statusLabel, statusColour, countdown, remainingMillis))

}  // namespace tallyvane::views::robot_tasks
