/*
 * Checks that runOn carries work to another executor and brings its result or exception back to
 * the caller's thread, and that a cancellation travels from the caller to the work. The test
 * thread polls the main executor, while the pool runs the work on a thread of its own. Tests
 * launch a coroutine in a scope and call pollUntil until it has ended, because the coroutine
 * writes to locals of the test.
 */
#include "core/utility/RunOn.h"

#include "core/utility/CoroutineScope.h"
#include "core/utility/IoPool.h"
#include "tests/utility/CoroutineTestSupport.h"

#include <boost/asio/steady_timer.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

namespace tallyvane::utility {
namespace {

using namespace std::chrono_literals;

class RunOnTest : public ::testing::Test {
protected:
    // Declared before the pool, so it is still there while the pool is being destroyed.
    DrivenMain main;
    IoPool pool{2};

    // Polls the main executor until `done` holds; the bound only keeps a broken build from hanging.
    template <typename Done>
    void pollUntil(Done done) {
        // Each unfinished round sleeps for at least 1 ms, so giving up takes 20 seconds or more.
        for (int round = 0; round < 20000 && !done(); ++round) {
            main.poll();
            // Asks again after the poll, to skip the sleep when that poll finished the job.
            if (!done()) std::this_thread::sleep_for(1ms);
        }
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(done());
    }
};

TEST_F(RunOnTest, TheResultOrTheFailureReachesTheCallerOnItsOwnThread) {
    const auto mainThread = std::this_thread::get_id();
    std::optional<int> value;
    std::string failure;
    std::thread::id workThread, resumedOn, voidResumedOn;
    auto scope = getNewCoroutineScope(main.executor(), "test");
    scope.launch([&]() -> Awaitable<void> {
        // Named, so its captures outlive the coroutine it starts.
        auto answer = [&]() -> Awaitable<int> {
            workThread = std::this_thread::get_id();
            co_return 42;
        };
        auto computing = runOn(pool.executor(), answer());
        value = co_await std::move(computing);
        resumedOn = std::this_thread::get_id();
        try {
            // This lambda may be a temporary, as it captures nothing that its coroutine could read
            // after the closure is gone.
            auto failing = runOn(pool.executor(), []() -> Awaitable<void> {
                throw std::runtime_error("disk full");
                co_return;
            }());
            co_await std::move(failing);
        } catch (const std::runtime_error& error) {
            failure = error.what();
        }
        // Reached after a failure of work without a result, so it covers the return to the main
        // thread on that path too.
        voidResumedOn = std::this_thread::get_id();
    });
    pollUntil([&] { return scope.runningCount() == 0; });

    EXPECT_EQ(value, 42);
    EXPECT_EQ(failure, "disk full");
    EXPECT_NE(workThread, mainThread);
    EXPECT_EQ(resumedOn, mainThread);
    EXPECT_EQ(voidResumedOn, mainThread);
}

TEST_F(RunOnTest, CancellingTheCallerCancelsTheWork) {
    // Atomic because the work sets it on a pool thread; callerCancelled is written on the thread
    // that polls and needs no such care.
    std::atomic<bool> workCancelled{false};
    bool callerCancelled = false;
    auto scope = getNewCoroutineScope(main.executor(), "test");
    std::atomic<bool> waiting{false};
    scope.launch([&]() -> Awaitable<void> {
        try {
            auto sleep = [&]() -> Awaitable<void> {
                // An hour is far beyond the bound in pollUntil, so only a cancellation can end
                // this wait in time.
                DefaultOn<asio::steady_timer> timer(co_await asio::this_coro::executor, 1h);
                // Tells the test that the work has started on the pool, so the cancel below has
                // something to reach.
                waiting = true;
                try {
                    co_await timer.async_wait();
                } catch (...) {
                    workCancelled = isCancellation(std::current_exception());
                    // Thrown on so that the work ends as cancelled and not as a normal return.
                    throw;
                }
            };
            auto sleeping = runOn(pool.executor(), sleep());
            co_await std::move(sleeping);
        } catch (...) {
            callerCancelled = isCancellation(std::current_exception());
        }
    });
    pollUntil([&] { return waiting.load(); });

    scope.cancel();
    pollUntil([&] { return scope.runningCount() == 0; });

    EXPECT_TRUE(workCancelled);
    EXPECT_TRUE(callerCancelled);
}

// A cancellation that races the work's end: each round either takes the result or the cancellation, and
// none reaches the caller's cancellation handler after the caller has moved on (the sanitizer build would
// report that use of freed memory).
TEST_F(RunOnTest, ACancellationRacingTheEndOfTheWorkIsSafe) {
    int ended = 0;
    for (int round = 0; round < 2000; ++round) {
        auto scope = getNewCoroutineScope(main.executor(), "test");
        bool done = false;
        scope.launch([&]() -> Awaitable<void> {
            try {
                auto quick = runOn(pool.executor(), []() -> Awaitable<int> { co_return 1; }());
                co_await std::move(quick);
            } catch (...) {
            }
            // Stands after the try block, so it is set whether the result or the cancellation won.
            done = true;
        });
        // A single poll lets the caller start its work, and the cancel follows at once, while the
        // pool may be before, in or past that work.
        main.poll();
        scope.cancel();
        pollUntil([&] { return scope.runningCount() == 0; });
        ended += done ? 1 : 0;
    }
    EXPECT_EQ(ended, 2000);
}

}  // namespace
}  // namespace tallyvane::utility
