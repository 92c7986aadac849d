/*
 * Races operations against a timeout on a clock that the tests move by hand. run() launches the
 * race in the scope and stores its value or its exception in the fixture; the tests then drive the
 * executor and read those fields.
 */
#include "core/utility/WithTimeout.h"

#include "core/utility/CoroutineScope.h"
#include "core/utility/Utility.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/utility/CoroutineTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace tallyvane::utility {
namespace {

using namespace std::chrono_literals;

class WithTimeoutTest : public ::testing::Test {
protected:
    DrivenMain main;
    CoroutineScope scope{main.executor(), "timeout"};
    std::optional<int> result;
    std::exception_ptr failure;
    bool operationCancelled = false;

    Awaitable<int> answerAfter(std::chrono::milliseconds pause) {
        try {
            co_await main.clock.sleepFor(pause);
        } catch (...) {
            // Tells a cancelled sleep from another failure; the rethrow then keeps the coroutine
            // from going on to return 42.
            operationCancelled = isCancellation(std::current_exception());
            throw;
        }
        co_return 42;
    }

    void run(Awaitable<int> operation, std::chrono::milliseconds timeout) {
        // The shared_ptr lets the closure be copied and lets its const call operator still move
        // the awaitable out, which works only once.
        scope.launch([this, op = std::make_shared<Awaitable<int>>(std::move(operation)),
                      timeout]() -> Awaitable<void> {
            try {
                result = co_await withTimeout(std::move(*op), timeout, main.clock);
            } catch (...) {
                failure = std::current_exception();
            }
        });
    }
};

TEST_F(WithTimeoutTest, OperationThatEndsFirstGivesItsValue) {
    run(answerAfter(100ms), 1000ms);
    main.advance(100ms);
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(failure);
    // The timeout's own pause must be gone too, not left asleep for the other 900 ms.
    EXPECT_EQ(main.clock.sleeperCount(), 0u);
}

TEST_F(WithTimeoutTest, PauseThatEndsFirstThrowsTimeoutAndCancelsTheOperation) {
    run(answerAfter(5000ms), 1000ms);
    main.advance(1000ms);
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), TimeoutException);
    EXPECT_FALSE(isCancellation(failure));
    EXPECT_TRUE(operationCancelled);
    EXPECT_FALSE(result);
}

TEST_F(WithTimeoutTest, FailingOperationReportsItsOwnFailureAtOnce) {
    run(
        []() -> Awaitable<int> {
            throw std::runtime_error("refused");
            // Never reached, but it makes the lambda a coroutine, so the throw happens inside the
            // awaited operation and not in the test body.
            co_return 0;
        }(),
        60'000ms);
    main.poll();
    ASSERT_TRUE(failure);
    EXPECT_EQ(readableMessage(failure), "refused");
}

TEST_F(WithTimeoutTest, CancellingTheCallerIsACancellationNotATimeout) {
    run(answerAfter(5000ms), 1000ms);
    main.poll();
    scope.cancel();
    // Goes past the 1000 ms limit, so a timeout still pending would show up here.
    main.advance(2000ms);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(isCancellation(failure));
}

TEST_F(WithTimeoutTest, VoidOperationsAreRacedToo) {
    bool done = false;
    scope.launch([&]() -> Awaitable<void> {
        co_await withTimeout(main.clock.sleepFor(50ms), 100ms, main.clock);
        done = true;
        try {
            co_await withTimeout(main.clock.sleepFor(500ms), 100ms, main.clock, "no answer");
        } catch (const TimeoutException& e) {
            failure = std::current_exception();
        }
    });
    // The first race ends at 50 ms and the second at 150 ms.
    main.advance(300ms);
    EXPECT_TRUE(done);
    ASSERT_TRUE(failure);
    EXPECT_EQ(readableMessage(failure), "no answer");
}

}  // namespace
}  // namespace tallyvane::utility
