/*
 * Checks how CoroutineScope starts, cancels and outlives its coroutines, and how the manual and
 * system clocks wake sleepers. Most tests launch a sleeper that counts itself as finished or
 * cancelled, then move time by hand and compare the counters. A launched coroutine needs a poll
 * before it reaches its sleep, so tests that cancel in mid-sleep poll first. The counters are
 * passed by reference and have to outlive the coroutines that update them.
 */
#include "core/utility/CoroutineScope.h"

#include "core/utility/SystemClock.h"

#include "core/utility/Utility.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/utility/CoroutineTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tallyvane::utility {
namespace {

using namespace std::chrono_literals;

class CoroutineScopeTest : public ::testing::Test {
protected:
    DrivenMain main;
    // No scope is handed this sink, yet the failure test finds the scope's entry in it, so it must
    // exist before anything is logged.
    tallyvane::testing::RecordingLogSink log;

    // Sleeps `pause`, then counts; records whether it was cancelled.
    Awaitable<void> sleeper(std::chrono::milliseconds pause, int& finished, int& cancelled) {
        try {
            co_await main.clock.sleepFor(pause);
            ++finished;
        } catch (...) {
            if (isCancellation(std::current_exception())) ++cancelled;
            // Passed on so that the coroutine ends with its cancellation or failure; swallowing it
            // would make it look like a normal finish.
            throw;
        }
    }
};

TEST_F(CoroutineScopeTest, CancelStopsEveryRunningCoroutineWithoutLogging) {
    auto scope = getNewCoroutineScope(main.executor(), "screen");
    int finished = 0, cancelled = 0;
    scope.launch(sleeper(1000ms, finished, cancelled));
    scope.launch(sleeper(2000ms, finished, cancelled));
    // Brings both sleepers inside their try blocks, where the cancellation can be counted.
    main.poll();
    EXPECT_EQ(scope.runningCount(), 2u);

    scope.cancel();
    // Goes past both deadlines, 1000 and 2000 ms, so a sleeper that survived the cancel would show
    // up in finished.
    main.advance(3000ms);

    EXPECT_EQ(finished, 0);
    EXPECT_EQ(cancelled, 2);
    EXPECT_EQ(scope.runningCount(), 0u);
    EXPECT_FALSE(scope.isActive());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(CoroutineScopeTest, LaunchOnCancelledScopeStartsNothing) {
    auto scope = getNewCoroutineScope(main.executor(), "screen");
    scope.cancel();
    bool ran = false;
    auto job = scope.launch([&ran]() -> Awaitable<void> {
        ran = true;
        co_return;
    });
    // Gives the body a chance to run, without which ran would be false whatever launch did.
    main.poll();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(job.isCompleted());
}

TEST_F(CoroutineScopeTest, EscapingFailureIsLoggedAndSiblingsCarryOn) {
    auto scope = getNewCoroutineScope(main.executor(), "PrintService");
    int finished = 0, cancelled = 0;
    scope.launch(sleeper(1000ms, finished, cancelled));
    scope.launch([&]() -> Awaitable<void> {
        co_await main.clock.sleepFor(500ms);
        throw std::runtime_error("printer on fire");
    });
    // The second coroutine throws at 500 ms and the sleeper is due at 1000 ms, so finished reaches
    // 1 only if the failure left the sibling running.
    main.advance(1000ms);

    EXPECT_EQ(finished, 1);
    ASSERT_EQ(log.lines().size(), 1u);
    const auto entry = log.lines().front();
    EXPECT_EQ(entry.level, LogLevel::ERROR);
    EXPECT_EQ(entry.message, "Coroutine exception in PrintService");
    EXPECT_EQ(readableMessage(entry.error), "printer on fire");

    // The scope stays usable after a failure.
    EXPECT_TRUE(scope.isActive());
    scope.launch(sleeper(100ms, finished, cancelled));
    main.advance(100ms);
    EXPECT_EQ(finished, 2);
}

TEST_F(CoroutineScopeTest, JobCancelStopsOnlyItsCoroutine) {
    auto scope = getNewCoroutineScope(main.executor(), "screen");
    int finished = 0, cancelled = 0;
    auto first = scope.launch(sleeper(1000ms, finished, cancelled));
    auto second = scope.launch(sleeper(1000ms, finished, cancelled));
    main.poll();
    first.cancel();
    // isActive turns false at the cancel itself, before the executor runs again; completion is
    // checked only after time has advanced.
    EXPECT_FALSE(first.isActive());
    EXPECT_TRUE(second.isActive());
    main.advance(1000ms);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(first.isCompleted());
    EXPECT_TRUE(second.isCompleted());
}

TEST_F(CoroutineScopeTest, DestroyingTheScopeCancelsItsCoroutines) {
    int finished = 0, cancelled = 0;
    {
        auto scope = getNewCoroutineScope(main.executor(), "screen");
        scope.launch(sleeper(1000ms, finished, cancelled));
        main.poll();
    }
    // The scope is gone by now, but its cancelled coroutine still needs the executor to unwind,
    // which is why the counters are declared outside the block.
    main.advance(2000ms);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(cancelled, 1);
}

TEST_F(CoroutineScopeTest, LambdaCapturesLiveAsLongAsTheCoroutine) {
    auto scope = getNewCoroutineScope(main.executor(), "screen");
    std::string seen;
    {
        std::string text = "kept alive";
        // The coroutine reads text from the lambda object, and that temporary ends with this
        // statement. Something in launch therefore has to keep the lambda alive until the
        // coroutine resumes.
        scope.launch([text, &seen, this]() -> Awaitable<void> {
            co_await main.clock.sleepFor(10ms);
            seen = text;
        });
    }
    main.advance(10ms);
    EXPECT_EQ(seen, "kept alive");
}

TEST(ManualClockTest, SleepersWakeInDeadlineOrderOnlyWhenTimeComes) {
    DrivenMain main;
    auto scope = getNewCoroutineScope(main.executor(), "clock");
    std::vector<int> woke;
    // Launched out of deadline order, so waking as 100, 200, 300 cannot come from launch order.
    for (int ms : {300, 100, 200})
        scope.launch([&main, &woke, ms]() -> Awaitable<void> {
            co_await main.clock.sleepFor(std::chrono::milliseconds(ms));
            woke.push_back(ms);
        });
    main.poll();
    EXPECT_EQ(main.clock.sleeperCount(), 3u);
    // Calls the clock directly because main.advance would split the time into 100 ms steps. At 99
    // ms no sleeper is due; the next jump passes the three deadlines at once, so the clock itself
    // has to order them.
    main.clock.advance(99ms);
    main.poll();
    EXPECT_TRUE(woke.empty());
    main.clock.advance(1000ms);
    main.poll();
    EXPECT_EQ(woke, (std::vector<int>{100, 200, 300}));
}

// A process-wide test clock outlives the I/O contexts of the tests that use it: a wait still pending when its
// context is destroyed must go with that context, or the clock ends up holding (and later cancelling and
// freeing) a timer whose context is gone.
TEST(ManualClockTest, AWaitEndedWithItsContextLeavesNothingInTheClock) {
    ManualClock clock;
    {
        asio::io_context io;
        // Declared after io and so destroyed before it. The cancel this causes is not followed by
        // another poll, which leaves the pending wait to be torn down together with io.
        auto scope = getNewCoroutineScope(io.get_executor(), "clock");
        scope.launch([&clock]() -> Awaitable<void> { co_await clock.sleepFor(std::chrono::seconds(1)); });
        io.poll();
        EXPECT_EQ(clock.sleeperCount(), 1u);
    }
    EXPECT_EQ(clock.sleeperCount(), 0u);
    // Passes the ended wait's one-second deadline, which must no longer wake anything.
    clock.advance(std::chrono::seconds(2));
}

TEST(SystemClockTest, ZeroPauseResumesOnTheNextTurn) {
    DrivenMain main;
    auto scope = getNewCoroutineScope(main.executor(), "clock");
    bool resumed = false;
    scope.launch([&]() -> Awaitable<void> {
        co_await SystemClock::instance().sleepFor(IClock::Duration::zero());
        resumed = true;
    });
    // Uses run and not poll because this is the real clock: run blocks until no work is left,
    // while poll could return before a timer fires.
    main.io.run();
    EXPECT_TRUE(resumed);
}

}  // namespace
}  // namespace tallyvane::utility
