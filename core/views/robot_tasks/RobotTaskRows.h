#pragma once
// The pure parts of a robot's task queue: whether the next task may start, the status colours, and the rows
// with their countdowns (whole seconds rounded up from milliseconds). Pure functions; safe from any thread
// the string table allows.

#include "core/models/RobotTask.h"
#include "core/models/RobotTaskStatus.h"
#include "core/models/TimeFormat.h"
#include "core/resources/IStringTable.h"
#include "core/utility/Instant.h"
#include "core/views/robot_tasks/RobotTaskRow.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tallyvane::views::robot_tasks {

// The first task may start: its canStartAt is not later than `now` in whole epoch milliseconds, and it is
// queued or paused. Never for an empty queue.
bool canStart(const std::vector<models::RobotTask>& tasks, utility::Instant now);

robots::ColourRole statusColour(models::RobotTaskStatus status);

// canStartAt minus `now`, both in whole epoch milliseconds.
std::int64_t remainingMillis(const models::RobotTask& task, utility::Instant now);

// The can_start_in text of the time left rounded up to whole seconds; none below one millisecond.
std::optional<std::string> countdownText(std::int64_t remainingMillis,
                                         const resources::IStringTable& strings);

// The rows of `tasks` in order. A task equal to one of `previous` keeps that row (each row serves one task),
// so an ended countdown stays ended and its texts are not worked out again; any other task gets a new row
// counted from `now`, its creation time in `timeFormat`.
std::vector<RobotTaskRow> taskRows(const std::vector<models::RobotTask>& tasks,
                                   const std::vector<RobotTaskRow>& previous, utility::Instant now,
                                   const resources::IStringTable& strings,
                                   models::TimeFormat timeFormat = models::TimeFormat::TWELVE_HOUR);

// Works out again the countdowns that still run, changing only the rows whose text changes or whose countdown
// ends; true when one still runs afterwards.
bool tickCountdowns(std::vector<RobotTaskRow>& rows, utility::Instant now,
                    const resources::IStringTable& strings);

bool anyCountdownRuns(const std::vector<RobotTaskRow>& rows);

// The epoch milliseconds [from, until) over which tickCountdowns would change none of the rows: every running
// countdown still reads the same whole seconds. Unbounded while no countdown runs.
struct SteadySpan {
    std::int64_t from = std::numeric_limits<std::int64_t>::min();
    std::int64_t until = std::numeric_limits<std::int64_t>::max();
    bool contains(utility::Instant instant) const;
};
SteadySpan steadySpan(const std::vector<RobotTaskRow>& rows);

}  // namespace tallyvane::views::robot_tasks
