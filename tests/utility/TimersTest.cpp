/*
 * Checks a repeating timer that can be cancelled and a countdown built on the same kind of
 * executor and clock. Time moves only when a test advances the clock, so the moments of the ticks
 * can be compared exactly. main.advance is used for ordinary running, while main.poll and
 * main.clock.advance are called separately where a test needs a wake-up that is due but not yet
 * handled.
 */
#include "core/utility/CancellableTimer.h"
#include "core/utility/CountDownTimer.h"

#include "tests/utility/CoroutineTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

namespace tallyvane::utility {
namespace {

using namespace std::chrono_literals;

class CancellableTimerTest : public ::testing::Test {
protected:
    DrivenMain main;
    std::vector<std::int64_t> ticks;  // milliseconds since the test began
    // Reads the clock in main, so it has to be declared after it.
    IClock::TimePoint begin = main.clock.now();
};

TEST_F(CancellableTimerTest, TicksAtOnceThenEveryPeriodUntilCancelled) {
    CancellableTimer t(main.executor(), main.clock, 0, 1000, [this] {
        ticks.push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(main.clock.now() - begin).count());
    });
    t.start();
    main.advance(2500ms);
    t.cancel();
    main.advance(5000ms);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{0, 1000, 2000}));
    // A cancelled timer must not leave a sleep behind on the clock.
    EXPECT_EQ(main.clock.sleeperCount(), 0u);
}

TEST_F(CancellableTimerTest, CancelWithinTheDelayGivesNoTick) {
    CancellableTimer t(main.executor(), main.clock, 500, 1000, [this] { ticks.push_back(0); });
    t.start();
    // Stops 100 ms short of the first tick.
    main.advance(400ms);
    t.cancel();
    main.advance(5000ms);
    EXPECT_TRUE(ticks.empty());
    EXPECT_FALSE(t.isRunning());
}

TEST_F(CancellableTimerTest, CancelWhenTheFirstTickIsAlreadyDueGivesNoTick) {
    CancellableTimer t(main.executor(), main.clock, 500, 1000, [this] { ticks.push_back(0); });
    t.start();
    // Lets the timer begin its wait, so that the clock has a sleeper to wake in the next step.
    main.poll();
    // The wake-up is queued on the main executor but has not run yet.
    main.clock.advance(500ms);
    // Removing the sleep is not enough at this point, as the clock has already passed it; the
    // queued wake-up has to notice the cancellation itself.
    t.cancel();
    main.advance(3000ms);
    EXPECT_TRUE(ticks.empty());
}

TEST_F(CancellableTimerTest, StartCancelStartWithinTheDelayLeavesOneTimer) {
    CancellableTimer t(main.executor(), main.clock, 500, 1000, [this] {
        ticks.push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(main.clock.now() - begin).count());
    });
    t.start();
    main.advance(200ms);
    t.cancel();
    t.start();  // a fresh delay from 200 ms
    main.advance(2800ms);
    // The second start at 200 ms puts the first tick at 700. Had the first start survived, ticks
    // at 500, 1500 and 2500 would be mixed in.
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{700, 1700, 2700}));
    t.cancel();
    main.advance(2000ms);
    EXPECT_EQ(ticks.size(), 3u);
}

TEST_F(CancellableTimerTest, StartCancelStartWithoutTheExecutorRunningLeavesOneTimer) {
    CancellableTimer t(main.executor(), main.clock, 500, 1000, [this] {
        ticks.push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(main.clock.now() - begin).count());
    });
    t.start();
    // Nothing has been polled since start, so the first run is cancelled before the executor has
    // got to it. If it still ran, each tick below would appear twice.
    t.cancel();
    t.start();
    main.advance(2500ms);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{500, 1500, 2500}));
}

TEST_F(CancellableTimerTest, RestartAfterTickingResumesFromAFreshDelay) {
    CancellableTimer t(main.executor(), main.clock, 300, 1000, [this] {
        ticks.push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(main.clock.now() - begin).count());
    });
    t.start();
    main.advance(1500ms);
    t.cancel();
    main.advance(500ms);
    t.start();
    main.advance(1400ms);
    // The first start gives 300 and 1300. The second comes at 2000 ms and waits the full delay
    // again, giving 2300 and 3300.
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{300, 1300, 2300, 3300}));
}

TEST_F(CancellableTimerTest, DelayBeyondTheRangeIsClampedNotOverflowed) {
    // Such a delay overflows when it is turned into a finer unit or added to the current time. A
    // wrapped, negative result would make the timer tick at once.
    CancellableTimer t(main.executor(), main.clock, std::numeric_limits<std::int64_t>::max(), 1000,
                       [this] { ticks.push_back(0); });
    t.start();
    main.advance(24h, 1h);
    EXPECT_TRUE(ticks.empty());
    EXPECT_TRUE(t.isRunning());
    t.cancel();
    // Gives the cancelled wait a chance to end before the sleepers are counted.
    main.poll();
    EXPECT_EQ(main.clock.sleeperCount(), 0u);
}

TEST_F(CancellableTimerTest, DestroyedTimerNeverTicksAgain) {
    {
        CancellableTimer t(main.executor(), main.clock, 0, 1000, [this] { ticks.push_back(0); });
        t.start();
        // With a delay of 0 this delivers the first tick, the only one expected.
        main.poll();
        // The timer is destroyed with this wake-up still waiting, so the wake-up must not run the
        // callback or touch the timer when main advances again.
        main.clock.advance(1000ms);  // the second tick is queued
    }
    main.advance(3000ms);
    EXPECT_EQ(ticks.size(), 1u);
}

struct CountDownCase {
    const char* name;
    std::int64_t initialMillis;
    // Days, hours, minutes and seconds left at each tick. Needs at least one row, because the test
    // reads the first.
    std::vector<std::array<std::int64_t, 4>> ticks;
};

class CountDownTimerTest : public ::testing::TestWithParam<CountDownCase> {};

TEST_P(CountDownTimerTest, ReportsWhatIsLeftThenFinishesOnce) {
    DrivenMain main;
    std::vector<std::array<std::int64_t, 4>> ticks;
    int finished = 0;
    CountDownTimer timer(
        main.executor(), main.clock, GetParam().initialMillis, 1000,
        [&](auto d, auto h, auto m, auto s) {
            ticks.push_back({d, h, m, s});
        },
        [&] { ++finished; });
    ::testing::internal::CaptureStdout();
    timer.start();
    // Runs well past the end, for instance 8000 ms for a countdown of 3500, so that a second
    // finish or a late tick would show up.
    main.advance(std::chrono::milliseconds(GetParam().ticks.size() * 1000 + 5000));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(ticks, GetParam().ticks);
    EXPECT_EQ(finished, 1);
    const auto& first = GetParam().ticks.front();
    // The timer also prints its ticks; only the first printed line is compared here.
    EXPECT_EQ(printed.substr(0, printed.find('\n')),
              std::to_string(first[0]) + ":" + std::to_string(first[1]) + ":" + std::to_string(first[2]) +
                  ":" + std::to_string(first[3]));
}

// Time left is reported one period after the start and rounded down: 3500 gives 2500, 1500 and 500
// ms, shown as 2, 1 and 0 seconds. With 2000 the second boundary leaves nothing, so it finishes
// there without a tick for zero.
INSTANTIATE_TEST_SUITE_P(
    CountDown, CountDownTimerTest,
    ::testing::Values(CountDownCase{"ThreeAndAHalfSeconds", 3500, {{0, 0, 0, 2}, {0, 0, 0, 1}, {0, 0, 0, 0}}},
                      CountDownCase{"WholeSecondsFinishOnTheLastBoundary", 2000, {{0, 0, 0, 1}}},
                      CountDownCase{"OverAMinute", 61'500,
                                    [] {
                                        std::vector<std::array<std::int64_t, 4>> all;
                                        // Yields 61 rows, from 60'500 down to 500. The first is 1
                                        // minute and 0 seconds, the second 0 minutes and 59
                                        // seconds.
                                        for (std::int64_t left = 60'500; left > 0; left -= 1000)
                                            all.push_back({0, 0, left / 60'000, (left / 1000) % 60});
                                        return all;
                                    }()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CountDownTimerLongTest, FirstTickOneSecondAfterStartReportsDaysHoursMinutesSeconds) {
    DrivenMain main;
    std::vector<std::array<std::int64_t, 4>> ticks;
    int finished = 0;
    // 90'061'000 ms is one day, one hour, one minute and one second, so the tick after the first
    // second shows 1:1:1:0.
    CountDownTimer timer(
        main.executor(), main.clock, 90'061'000, 1000,
        [&](auto d, auto h, auto m, auto s) {
            ticks.push_back({d, h, m, s});
        },
        [&] { ++finished; });
    ::testing::internal::CaptureStdout();
    timer.start();
    // One millisecond short of the period, to prove that no tick comes at the start.
    main.advance(999ms);
    EXPECT_TRUE(ticks.empty());
    main.advance(1ms);
    timer.cancel();
    main.advance(3000ms);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "1:1:1:0\n");
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0], (std::array<std::int64_t, 4>{1, 1, 1, 0}));
    // Cancelling is not finishing, so the second callback must stay silent.
    EXPECT_EQ(finished, 0);
}

}  // namespace
}  // namespace tallyvane::utility
