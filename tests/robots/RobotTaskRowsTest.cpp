/*
 * Pins the countdown, colour and start rules behind the robot task list, all measured against one
 * fixed instant. Rows are built by taskRows from the current tasks plus the previous rows: an
 * equal task takes over its old row, a changed one gets a fresh row. tickCountdowns then rewrites
 * rows in place as time passes, and steadySpan gives the time range in which such a tick changes
 * nothing. Texts come from a test string table that prints the key and its arguments, so expected
 * values look like "<can_start_in:2s>".
 */
#include "core/views/robot_tasks/RobotTaskRows.h"

#include "core/models/Labels.h"
#include "core/printing_text/TimeText.h"
#include "tests/models/TestStringTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tallyvane::views::robot_tasks {
namespace {

using namespace std::chrono_literals;
using models::RobotTaskStatus;

// A whole number of seconds since the epoch, so the offsets added to it below are exactly the
// milliseconds a countdown has left.
const utility::Instant kNow = utility::Instant{1'700'000'000'000ms};

// Tasks built here differ only in id, status and start time. canStartAt may carry a fraction of a
// millisecond, which one of the canStart cases relies on.
models::RobotTask task(std::string id, RobotTaskStatus status, utility::Instant canStartAt) {
    models::RobotTask t;
    t.id = std::move(id);
    t.status = status;
    t.createdAt = kNow - 1h;
    t.canStartAt = canStartAt;
    return t;
}

struct CountdownCase {
    const char* name;
    std::int64_t remainingMillis;
    // Empty means that no countdown is shown at all, which is not the same as an empty text.
    std::optional<std::string> text;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// place of the struct's raw bytes.
void PrintTo(const CountdownCase& c, std::ostream* out) {
    *out << c.name;
}

class CountdownTextTest : public ::testing::TestWithParam<CountdownCase> {};

// Rounding up keeps a countdown visible until the last millisecond is gone: 1 ms still reads 1s,
// while 0 and negative values give no text. 59'001 ms becomes 60 s and so reads 1m 0s, with the
// zero seconds kept.
TEST_P(CountdownTextTest, RoundsTheRemainingMillisecondsUpToWholeSeconds) {
    tallyvane::testing::TestStringTable strings;
    EXPECT_EQ(countdownText(GetParam().remainingMillis, strings), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Remaining, CountdownTextTest,
                         ::testing::Values(CountdownCase{"FiftyNineSecondsAndOneMillisecond", 59'001,
                                                         "<can_start_in:1m 0s>"},
                                           CountdownCase{"HalfASecond", 500, "<can_start_in:1s>"},
                                           CountdownCase{"OneMillisecond", 1, "<can_start_in:1s>"},
                                           CountdownCase{"WholeSecondsStay", 60'000, "<can_start_in:1m 0s>"},
                                           CountdownCase{"Hours", 3'725'000, "<can_start_in:1h 2m 5s>"},
                                           CountdownCase{"NothingLeft", 0, std::nullopt},
                                           CountdownCase{"Passed", -1'500, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// The card counts whole epoch seconds, the row rounds up milliseconds: the same expiry can read differently.
TEST(CountdownTextTest, DiffersFromTheCardsWholeSecondCount) {
    tallyvane::testing::TestStringTable strings;
    const auto start = kNow + 59'001ms;
    // 59'001 ms less the 999 ms already gone leaves 58'002 ms, which rounds up to 59 s.
    EXPECT_EQ(
        countdownText(remainingMillis(task("t", RobotTaskStatus::Queued, start), kNow + 999ms), strings),
        "<can_start_in:59s>");
}

struct CanStartCase {
    const char* name;
    std::vector<models::RobotTask> tasks;
    bool canStart;
};

void PrintTo(const CanStartCase& c, std::ostream* out) {
    *out << c.name;
}

class CanStartTest : public ::testing::TestWithParam<CanStartCase> {};

// The first task must be Queued or Paused and its start time must have come. A due task further
// back does not help while a Running one is ahead of it, and an empty queue cannot start.
TEST_P(CanStartTest, OnlyTheFirstTaskDecides) {
    EXPECT_EQ(canStart(GetParam().tasks, kNow), GetParam().canStart);
}

// The limit is one whole millisecond: a start 1 ms ahead blocks, but 999 µs ahead counts as zero
// milliseconds left and is already due.
INSTANTIATE_TEST_SUITE_P(
    Queues, CanStartTest,
    ::testing::Values(
        CanStartCase{"EmptyQueue", {}, false},
        CanStartCase{"QueuedDueNow", {task("a", RobotTaskStatus::Queued, kNow)}, true},
        CanStartCase{"PausedDueEarlier", {task("a", RobotTaskStatus::Paused, kNow - 5s)}, true},
        CanStartCase{"QueuedOneMillisecondAhead", {task("a", RobotTaskStatus::Queued, kNow + 1ms)}, false},
        CanStartCase{
            "QueuedLessThanAMillisecondAhead", {task("a", RobotTaskStatus::Queued, kNow + 999us)}, true},
        CanStartCase{"QueuedInTheFuture", {task("a", RobotTaskStatus::Queued, kNow + 1s)}, false},
        CanStartCase{"Navigating", {task("a", RobotTaskStatus::Navigating, kNow - 1s)}, false},
        CanStartCase{"Running", {task("a", RobotTaskStatus::Running, kNow - 1s)}, false},
        CanStartCase{
            "OnlyTheFirstCounts",
            {task("a", RobotTaskStatus::Running, kNow - 1s), task("b", RobotTaskStatus::Queued, kNow)},
            false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatusColourTest, OneColourPerStatus) {
    EXPECT_EQ(statusColour(RobotTaskStatus::Queued), robots::ColourRole::DarkGray);
    EXPECT_EQ(statusColour(RobotTaskStatus::Navigating), robots::ColourRole::SkyBlue);
    EXPECT_EQ(statusColour(RobotTaskStatus::Running), robots::ColourRole::DarkGreen);
    EXPECT_EQ(statusColour(RobotTaskStatus::Paused), robots::ColourRole::Orange);
}

TEST(TaskRowsTest, AnEqualTaskKeepsItsRowAndAChangedTaskStartsAfresh) {
    tallyvane::testing::TestStringTable strings;
    const auto paused = task("a", RobotTaskStatus::Paused, kNow + 2s);
    const auto queued = task("b", RobotTaskStatus::Queued, kNow + 500ms);
    // With no previous rows to take over, both rows are made new at kNow.
    std::vector<RobotTaskRow> rows = taskRows({paused, queued}, {}, kNow, strings);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].statusColour, robots::ColourRole::Orange);
    EXPECT_EQ(rows[0].countdown, "<can_start_in:2s>");
    EXPECT_EQ(rows[1].countdown, "<can_start_in:1s>");

    // The second countdown ends; the first goes on.
    EXPECT_TRUE(tickCountdowns(rows, kNow + 600ms, strings));
    // 2000 ms less 600 ms leaves 1400 ms, which still rounds up to 2 s.
    EXPECT_EQ(rows[0].countdown, "<can_start_in:2s>");
    EXPECT_EQ(rows[1].countdown, std::nullopt);
    // The remaining time is stored as computed, 500 - 600, and is not clamped to zero when the
    // countdown ends.
    EXPECT_EQ(rows[1].remainingMillis, -100);

    // An ended countdown stays ended, even when the clock says otherwise.
    EXPECT_TRUE(tickCountdowns(rows, kNow, strings));
    EXPECT_EQ(rows[1].countdown, std::nullopt);
    // The tasks come in reverse order, so old rows must be matched by equal task and not by
    // position. A fresh row for the queued task would read 1s at kNow; the ended countdown shows
    // that the old row was reused.
    std::vector<RobotTaskRow> again = taskRows({queued, paused}, rows, kNow, strings);
    EXPECT_EQ(again[0], rows[1]);
    EXPECT_EQ(again[1], rows[0]);

    // A new status is a new row: its countdown starts again, in its new colour.
    auto running = queued;
    // The status alone makes the task unequal to the one in the old row. The start time is still
    // 500 ms ahead, and a countdown follows that time whatever the status, hence 1s again.
    running.status = RobotTaskStatus::Running;
    std::vector<RobotTaskRow> changed = taskRows({running}, rows, kNow, strings);
    EXPECT_EQ(changed[0].countdown, "<can_start_in:1s>");
    EXPECT_EQ(changed[0].statusColour, robots::ColourRole::DarkGreen);

    // The paused task has exactly 0 ms left here, which ends the last countdown. The result tells
    // whether any countdown still runs, not whether a row changed.
    EXPECT_FALSE(tickCountdowns(rows, kNow + 2s, strings));
    EXPECT_FALSE(anyCountdownRuns(rows));
}

// Each old row can be handed out once. The first of two equal tasks takes the ended row, and the
// second finds none left and gets a new row with a running countdown.
TEST(TaskRowsTest, EqualTasksMakeEqualRowsEachKeptOnce) {
    tallyvane::testing::TestStringTable strings;
    const auto same = task("a", RobotTaskStatus::Queued, kNow + 1s);
    std::vector<RobotTaskRow> one = taskRows({same}, {}, kNow, strings);
    tickCountdowns(one, kNow + 1s, strings);
    std::vector<RobotTaskRow> two = taskRows({same, same}, one, kNow, strings);
    ASSERT_EQ(two.size(), 2U);
    EXPECT_EQ(two[0].countdown, std::nullopt);
    EXPECT_EQ(two[1].countdown, "<can_start_in:1s>");
}

// Counts its lookups; the texts are those of the test table.
class CountingStringTable : public resources::IStringTable {
public:
    using resources::IStringTable::getString;
    std::string getString(const resources::StringResource& resource,
                          const std::vector<std::string>& args) const override {
        ++lookups;
        return texts.getString(resource, args);
    }
    // Mutable because getString is const in the interface and still has to count.
    mutable int lookups = 0;
    tallyvane::testing::TestStringTable texts;
};

// A tick changes only the rows whose countdown text changes or ends: a row still in the same whole second
// stays as it was, and its text is not looked up again.
TEST(TaskRowsTest, ATickChangesOnlyTheRowsWhoseTextChanges) {
    CountingStringTable strings;
    const std::vector<models::RobotTask> tasks{
        task("a", RobotTaskStatus::Queued, kNow + 2500ms), task("b", RobotTaskStatus::Queued, kNow + 1200ms),
        task("c", RobotTaskStatus::Paused, kNow + 300ms), task("d", RobotTaskStatus::Queued, kNow - 1s)};
    std::vector<RobotTaskRow> rows = taskRows(tasks, {}, kNow, strings);
    const std::vector<RobotTaskRow> before = rows;
    // Forgets the lookups made while building the rows, so that only those of the ticks are
    // counted.
    strings.lookups = 0;

    // 2400, 1100 and 200 ms are left, which still read 3 s, 2 s and 1 s. The result is true
    // although no row changed, because countdowns are still running.
    EXPECT_TRUE(tickCountdowns(rows, kNow + 100ms, strings));
    EXPECT_EQ(rows, before);
    EXPECT_EQ(strings.lookups, 0);

    // 2.1 s still reads 3 s; 0.8 s now reads 1 s; 0 ms ends.
    EXPECT_TRUE(tickCountdowns(rows, kNow + 400ms, strings));
    EXPECT_EQ(rows[0], before[0]);
    EXPECT_EQ(rows[1].countdown, "<can_start_in:1s>");
    EXPECT_EQ(rows[1].remainingMillis, 800);
    EXPECT_EQ(rows[2].countdown, std::nullopt);
    // The start time of "c" lies 100 ms before this tick.
    EXPECT_EQ(rows[2].remainingMillis, -100);
    EXPECT_EQ(rows[3], before[3]);
    // The one lookup is the new text of "b"; ending the countdown of "c" needs none.
    EXPECT_EQ(strings.lookups, 1);
}

// The span over which ticks change nothing: every instant inside it leaves the rows as they are, and the
// first instant past either end changes one.
TEST(SteadySpanTest, EndsWhereTheFirstCountdownTextChanges) {
    tallyvane::testing::TestStringTable strings;
    const std::vector<models::RobotTask> tasks{task("a", RobotTaskStatus::Queued, kNow + 2500ms),
                                               task("b", RobotTaskStatus::Paused, kNow + 1200ms),
                                               task("c", RobotTaskStatus::Queued, kNow - 1s)};
    const std::vector<RobotTaskRow> rows = taskRows(tasks, {}, kNow, strings);
    const SteadySpan span = steadySpan(rows);
    // "a" reads 3 s from 2.5 s before its start time down to 2 s before it; "b" reads 2 s until 1 s before.
    EXPECT_EQ(span.from, (kNow - 500ms).time_since_epoch() / 1ms);
    // The earliest drop sets the end: "b" falls to 1 s at 1000 ms left, 200 ms after kNow, while
    // "a" keeps 3 s until 500 ms after. The latest start wins likewise, 500 ms before kNow for "a"
    // against 800 ms before for "b". "c" has no countdown and sets no bound.
    EXPECT_EQ(span.until, (kNow + 200ms).time_since_epoch() / 1ms);

    // Ticks a copy, so each instant is tried from the same starting rows and not from the result
    // of the tick before.
    auto tickedAt = [&](utility::Instant at) {
        std::vector<RobotTaskRow> ticked = rows;
        tickCountdowns(ticked, at, strings);
        return ticked;
    };
    // The start belongs to the span and the end does not, so the last millisecond inside is 199.
    for (const utility::Instant inside : {kNow - 500ms, kNow, kNow + 199ms}) {
        EXPECT_TRUE(span.contains(inside));
        EXPECT_EQ(tickedAt(inside), rows);
    }
    // One millisecond before the start "a" has 3001 ms left and would read 4 s: a clock that goes
    // back can also raise a running countdown. At the end itself "b" has exactly 1000 ms left and
    // reads 1 s.
    for (const utility::Instant outside : {kNow - 501ms, kNow + 200ms}) {
        EXPECT_FALSE(span.contains(outside));
        EXPECT_NE(tickedAt(outside), rows);
    }
}

// An ended countdown does not start again, so even an instant before the task's start time, a day
// back, leaves this row alone.
TEST(SteadySpanTest, IsUnboundedWhileNoCountdownRuns) {
    tallyvane::testing::TestStringTable strings;
    const std::vector<RobotTaskRow> rows =
        taskRows({task("a", RobotTaskStatus::Running, kNow - 1s)}, {}, kNow, strings);
    const SteadySpan span = steadySpan(rows);
    EXPECT_TRUE(span.contains(kNow - 24h));
    EXPECT_TRUE(span.contains(kNow + 24h));
}

struct RowTextsCase {
    const char* name;
    RobotTaskStatus status;
    models::TimeFormat timeFormat;
};

void PrintTo(const RowTextsCase& c, std::ostream* out) {
    *out << c.name;
}

class RowTextsTest : public ::testing::TestWithParam<RowTextsCase> {};

// The texts are made with the row: a kept row keeps them, even when the description would now read
// differently (its delayed start has come).
TEST_P(RowTextsTest, AreMadeOnceWithTheRowInTheUsersTimeFormat) {
    tallyvane::testing::TestStringTable strings;
    const models::RobotTask t = task("a", GetParam().status, kNow + 90s);
    const std::vector<RobotTaskRow> rows = taskRows({t}, {}, kNow, strings, GetParam().timeFormat);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].description, models::getDescription(t, strings, kNow));
    EXPECT_EQ(rows[0].description, "<go_to_default_location>. <can_start_in:1m 30s>.");
    EXPECT_EQ(rows[0].createdText,
              printing_text::humanReadableTimeOnly(t.createdAt, false, GetParam().timeFormat));
    EXPECT_EQ(rows[0].statusLabel, models::getLabel(GetParam().status, strings));

    // By now the start time passed 30 s ago, and the twelve-hour case also asks for the other time
    // format. Neither is part of the match between task and old row, so a new format does not
    // reach rows that are passed back in.
    const std::vector<RobotTaskRow> later =
        taskRows({t}, rows, kNow + 2min, strings, models::TimeFormat::TWENTY_FOUR_HOUR);
    EXPECT_EQ(later[0].description, rows[0].description);
    EXPECT_EQ(later[0].createdText, rows[0].createdText);
}

// Both cases expect the same description, since between these two statuses the difference shows in
// the label alone.
INSTANTIATE_TEST_SUITE_P(Rows, RowTextsTest,
                         ::testing::Values(RowTextsCase{"QueuedTwelveHour", RobotTaskStatus::Queued,
                                                        models::TimeFormat::TWELVE_HOUR},
                                           RowTextsCase{"PausedTwentyFourHour", RobotTaskStatus::Paused,
                                                        models::TimeFormat::TWENTY_FOUR_HOUR}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::views::robot_tasks
