/*
 * Runs AsyncMutex through coroutines on a hand-driven executor, and through its plain tryLock and
 * unlock calls. The fixture launches coroutines that take the lock, sleep on a manual clock and
 * write to a shared trace on entry and exit, so the order of the trace shows who held the lock.
 * Launched coroutines make progress only while a test polls or advances main. The last test stands
 * apart and compares the process's thread count before and after a mutex is used.
 */
#include "core/utility/AsyncMutex.h"

#include "core/utility/CoroutineScope.h"
#include "tests/utility/CoroutineTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tallyvane::utility {
namespace {

using namespace std::chrono_literals;

class AsyncMutexTest : public ::testing::Test {
protected:
    DrivenMain main;
    AsyncMutex mutex;
    CoroutineScope scope{main.executor(), "mutex"};
    std::vector<std::string> trace;

    Job holdFor(std::string name, std::chrono::milliseconds hold) {
        return scope.launch([this, name, hold]() -> Awaitable<void> {
            // The guard lives across the sleep below, so the lock stays held while the coroutine
            // is suspended, and leaving the coroutine by its end or by an exception releases it.
            auto guard = co_await mutex.scopedLock();
            trace.push_back(name + " in");
            co_await main.clock.sleepFor(hold);
            trace.push_back(name + " out");
        });
    }
};

TEST_F(AsyncMutexTest, HoldersTakeTurnsInArrivalOrderAcrossSuspensions) {
    holdFor("a", 100ms);
    holdFor("b", 100ms);
    holdFor("c", 100ms);
    // Each hold lasts 100 ms and starts when the previous one ends: a leaves at 100, b at 200 and
    // c at 300.
    main.advance(300ms);
    EXPECT_EQ(trace, (std::vector<std::string>{"a in", "a out", "b in", "b out", "c in", "c out"}));
    EXPECT_FALSE(mutex.isLocked());
}

TEST_F(AsyncMutexTest, CancelledWaiterNeverTakesTheLock) {
    holdFor("a", 100ms);
    auto b = holdFor("b", 100ms);
    holdFor("c", 100ms);
    // Lets a take the lock and b start waiting, so that the cancel below hits a queued waiter and
    // not a coroutine that has yet to begin.
    main.poll();
    b.cancel();
    main.advance(300ms);
    EXPECT_EQ(trace, (std::vector<std::string>{"a in", "a out", "c in", "c out"}));
    EXPECT_FALSE(mutex.isLocked());
}

TEST_F(AsyncMutexTest, HolderCancelledMidwayReleasesTheLock) {
    auto a = holdFor("a", 1000ms);
    holdFor("b", 100ms);
    main.poll();
    a.cancel();
    main.advance(100ms);
    // There is no "a out" because the cancelled sleep throws before the second push_back. The 100
    // ms suffice for b only if a's lock was freed at the cancel, not at 1000 ms.
    EXPECT_EQ(trace, (std::vector<std::string>{"a in", "b in", "b out"}));
}

TEST_F(AsyncMutexTest, TryLockFailsWhileHeld) {
    EXPECT_TRUE(mutex.tryLock());
    EXPECT_TRUE(mutex.isLocked());
    // A second attempt answers false at once, even on the thread that already holds the lock.
    EXPECT_FALSE(mutex.tryLock());
    mutex.unlock();
    EXPECT_TRUE(mutex.tryLock());
    mutex.unlock();
}

TEST_F(AsyncMutexTest, WithLockReturnsTheActionsValue) {
    int value = 0;
    scope.launch([&]() -> Awaitable<void> {
        value = co_await mutex.withLock([]() -> Awaitable<int> { co_return 5; });
    });
    main.poll();
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(mutex.isLocked());
}

}  // namespace
}  // namespace tallyvane::utility

namespace tallyvane::utility {
namespace {

std::size_t threadCount() {
    std::size_t count = 0;
    // On Linux this directory has one entry for each thread of the process.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// A mutex is a plain object: making and using one starts no thread pool behind the program's back.
TEST(AsyncMutexThreadsTest, MakingAndUsingAMutexStartsNoThread) {
    const std::size_t before = threadCount();
    {
        AsyncMutex mutex;
        ASSERT_TRUE(mutex.tryLock());
        mutex.unlock();
        EXPECT_FALSE(mutex.isLocked());
    }
    EXPECT_EQ(threadCount(), before);
}

}  // namespace
}  // namespace tallyvane::utility
