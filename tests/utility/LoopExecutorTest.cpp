/*
 * Checks that coroutines and subscriptions given a loop's executor run on that loop, even when the
 * event that wakes them comes from another thread. The test thread plays the loop by turning it in
 * runUntil, while timers run on a pool with one thread.
 */
#include "core/utility/LoopExecutor.h"

#include "core/utility/CoroutineScope.h"
#include "core/utility/IoPool.h"
#include "core/utility/ObservableValue.h"
#include "core/utility/SystemClock.h"
#include "tests/support/HandTurnedLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace tallyvane::utility {
namespace {

using FakeLoop = tallyvane::testing::HandTurnedLoop;

TEST(LoopExecutorTest, CoroutinesRunOnTheLoopThreadWhileTimersFireOnThePool) {
    FakeLoop loop;
    IoPool pool(1);
    SystemClock clock(pool.executor());
    CoroutineScope scope(loop.executor(), "ui");
    const auto loopThread = std::this_thread::get_id();
    bool onLoopThread = false, done = false;
    scope.launch([&]() -> Awaitable<void> {
        co_await clock.sleepFor(IClock::Duration::zero());
        // The clock's timer belongs to the pool, so equal ids show that the coroutine came back to
        // the loop after the wait.
        onLoopThread = std::this_thread::get_id() == loopThread;
        done = true;
    });
    ASSERT_TRUE(loop.runUntil([&] { return done; }));
    EXPECT_TRUE(onLoopThread);
}

TEST(LoopExecutorTest, ObservableValueDeliversOnTheLoop) {
    FakeLoop loop;
    ObservableValue<int> value(1);
    std::vector<int> seen;
    auto subscription = value.subscribe(loop.executor(), [&](const int& v) { seen.push_back(v); });
    std::thread writer([&] { value.setValue(2); });
    // Joining before the loop first turns guarantees that 2 is stored when the first delivery
    // runs; otherwise seen could also hold 1.
    writer.join();
    ASSERT_TRUE(loop.runUntil([&] { return !seen.empty() && seen.back() == 2; }));
    // The first delivery had not run yet when 2 arrived, so it brought the newest value.
    EXPECT_EQ(seen, std::vector<int>{2});
    subscription.cancel();
}

TEST(LoopExecutorTest, RepeatingWorkOnTheLoopEndsWhenCancelled) {
    FakeLoop loop;
    IoPool pool(1);
    SystemClock clock(pool.executor());
    CoroutineScope scope(loop.executor(), "ui");
    int ticks = 0;
    auto job = scope.launch([&]() -> Awaitable<void> {
        for (;;) {
            co_await clock.sleepFor(std::chrono::microseconds(1));
            ++ticks;
        }
    });
    ASSERT_TRUE(loop.runUntil([&] { return ticks == 3; }));
    job.cancel();
    // Nothing may be left in flight between the pool and the loop when they go.
    ASSERT_TRUE(loop.runUntil([&] { return job.isCompleted(); }));
    // Not exactly three: a tick may already be on its way when cancel is called.
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(scope.runningCount(), 0u);
}

}  // namespace
}  // namespace tallyvane::utility
