/*
 * Turns a task queue into drawable rows and keeps their countdowns current without needless work.
 * taskRows makes or reuses the rows, tickCountdowns later rewrites those whose text changes, and
 * steadySpan tells the caller how long ticking can be skipped. They share one rule: a countdown
 * runs while remainingMillis is 1 or more, and its text shows the seconds rounded up. The row's
 * stored remainingMillis links the calls, so a row has to come back as `previous` for its
 * countdown to continue.
 */
#include "core/views/robot_tasks/RobotTaskRows.h"

#include "core/models/Labels.h"
#include "core/models/StringKeys.h"
#include "core/printing_text/TimeText.h"
#include "core/utility/Utility.h"

#include <algorithm>
#include <chrono>

namespace tallyvane::views::robot_tasks {

namespace {

std::int64_t epochMillis(utility::Instant instant) {
    return std::chrono::floor<std::chrono::milliseconds>(instant).time_since_epoch().count();
}

// Positive milliseconds rounded up to whole seconds.
std::int64_t wholeSecondsUp(std::int64_t millis) {
    // 1 gives 1, 1000 gives 1 and 1001 gives 2, so a running countdown does not read zero seconds.
    return millis / 1000 + (millis % 1000 != 0 ? 1 : 0);
}

RobotTaskRow freshRow(const models::RobotTask& task, utility::Instant now,
                      const resources::IStringTable& strings, models::TimeFormat timeFormat) {
    const std::int64_t remaining = remainingMillis(task, now);
    // The values are positional and must follow the field order of RobotTaskRow.
    return {task,
            models::getDescription(task, strings, now),
            printing_text::humanReadableTimeOnly(task.createdAt, false, timeFormat),
            models::getLabel(task.status, strings),
            statusColour(task.status),
            countdownText(remaining, strings),
            remaining};
}

}  // namespace

bool canStart(const std::vector<models::RobotTask>& tasks, utility::Instant now) {
    if (tasks.empty()) return false;
    const models::RobotTask& first = tasks.front();
    // The same limit of 1 ends a countdown, so a task becomes startable at the millisecond its
    // time left reaches 0.
    return remainingMillis(first, now) < 1 && (first.status == models::RobotTaskStatus::Queued ||
                                               first.status == models::RobotTaskStatus::Paused);
}

robots::ColourRole statusColour(models::RobotTaskStatus status) {
    switch (status) {
        case models::RobotTaskStatus::Queued:
            return robots::ColourRole::DarkGray;
        case models::RobotTaskStatus::Navigating:
            return robots::ColourRole::SkyBlue;
        case models::RobotTaskStatus::Running:
            return robots::ColourRole::DarkGreen;
        case models::RobotTaskStatus::Paused:
            return robots::ColourRole::Orange;
    }
    // Reached only by a value outside the four cases; without a default label a compiler can warn
    // when a status is added.
    return robots::ColourRole::DarkGray;
}

std::int64_t remainingMillis(const models::RobotTask& task, utility::Instant now) {
    return epochMillis(task.canStartAt) - epochMillis(now);
}

std::optional<std::string> countdownText(std::int64_t remainingMillis,
                                         const resources::IStringTable& strings) {
    if (remainingMillis < 1) return std::nullopt;
    return strings.getString(models::keys::can_start_in,
                             {utility::secondsToHoursMinutesSeconds(wholeSecondsUp(remainingMillis))});
}

std::vector<RobotTaskRow> taskRows(const std::vector<models::RobotTask>& tasks,
                                   const std::vector<RobotTaskRow>& previous, utility::Instant now,
                                   const resources::IStringTable& strings, models::TimeFormat timeFormat) {
    std::vector<bool> taken(previous.size(), false);
    std::vector<RobotTaskRow> rows;
    rows.reserve(tasks.size());
    for (const models::RobotTask& task : tasks) {
        auto kept = previous.end();
        for (auto it = previous.begin(); it != previous.end(); ++it) {
            const auto index = static_cast<std::size_t>(it - previous.begin());
            // A row already handed out is passed over, so two equal tasks take two different
            // previous rows, and a third equal one gets a fresh row.
            if (!taken[index] && it->task == task) {
                kept = it;
                taken[index] = true;
                break;
            }
        }
        rows.push_back(kept != previous.end() ? *kept : freshRow(task, now, strings, timeFormat));
    }
    return rows;
}

bool tickCountdowns(std::vector<RobotTaskRow>& rows, utility::Instant now,
                    const resources::IStringTable& strings) {
    for (RobotTaskRow& row : rows) {
        // An ended countdown is skipped before the clock is looked at, so it does not start again
        // if the clock is set back.
        if (row.remainingMillis < 1) continue;
        const std::int64_t remaining = remainingMillis(row.task, now);
        // A row whose text would read the same (the same whole seconds) is left as it is, so most ticks
        // change no row at all and look no text up.
        if (remaining >= 1 && wholeSecondsUp(remaining) == wholeSecondsUp(row.remainingMillis)) continue;
        // Stored only when the text changes or the countdown ends: from 4900, a tick at 4300 still
        // reads 5 seconds and leaves 4900 here, while one at 4000 reads 4 and is written.
        row.remainingMillis = remaining;
        row.countdown = countdownText(remaining, strings);
    }
    return anyCountdownRuns(rows);
}

bool anyCountdownRuns(const std::vector<RobotTaskRow>& rows) {
    return std::any_of(rows.begin(), rows.end(),
                       [](const RobotTaskRow& row) { return row.remainingMillis >= 1; });
}

bool SteadySpan::contains(utility::Instant instant) const {
    const std::int64_t at = epochMillis(instant);
    return at >= from && at < until;
}

SteadySpan steadySpan(const std::vector<RobotTaskRow>& rows) {
    SteadySpan span;
    for (const RobotTaskRow& row : rows) {
        if (row.remainingMillis < 1) continue;
        // The text reads `seconds` while (seconds - 1) * 1000 < remaining <= seconds * 1000.
        const std::int64_t seconds = wholeSecondsUp(row.remainingMillis);
        const std::int64_t canStartAt = epochMillis(row.task.canStartAt);
        // The overlap of the rows' own spans is kept. With canStartAt at 100000 and 4300 left, the
        // text reads 5 seconds from 95000 up to, but not including, 96000, where 4000 is left and
        // it reads 4.
        span.from = std::max(span.from, canStartAt - seconds * 1000);
        span.until = std::min(span.until, canStartAt - (seconds - 1) * 1000);
    }
    return span;
}

}  // namespace tallyvane::views::robot_tasks
