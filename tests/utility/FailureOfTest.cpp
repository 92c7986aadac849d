/*
 * Checks that failureOf turns a step's exception into a returned exception_ptr, yet lets the
 * caller's own cancellation end the caller. A table of steps covers success, a value, ordinary
 * failures and an abort raised by the step itself, each awaited by a coroutine that must carry on.
 * Two further tests cancel the calling scope in mid-sleep and check that the caller stops and
 * nothing is logged.
 */
#include "core/utility/FailureOf.h"

#include "core/utility/CoroutineScope.h"
#include "core/utility/Utility.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/utility/CoroutineTestSupport.h"

#include <gtest/gtest.h>

#include <boost/asio/error.hpp>
#include <boost/system/system_error.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace tallyvane::utility {
namespace {

using namespace std::chrono_literals;

Awaitable<void> succeeds() {
    co_return;
}

Awaitable<int> yieldsAValue() {
    co_return 42;
}

Awaitable<void> throwsRuntimeError() {
    throw std::runtime_error("printer on fire");
    // Unreachable, but it makes the function a coroutine, so the exception appears when the result
    // is awaited and not at the call.
    co_return;
}

Awaitable<int> throwsBeforeItsValue() {
    throw std::runtime_error("no value today");
    co_return 0;
}

// A step that fails with a cancellation of its own, while nobody cancelled the coroutine awaiting it.
Awaitable<void> abortsByItself() {
    throw boost::system::system_error(asio::error::operation_aborted);
    co_return;
}

struct StepCase {
    std::string name;
    // A function and not a ready awaitable, so each step is created inside the coroutine that
    // awaits it.
    std::function<Awaitable<std::exception_ptr>()> run;
    // The readable text of the failure answered; none: no failure.
    std::optional<std::string> failure;
};

class FailureOfTest : public ::testing::TestWithParam<StepCase> {
protected:
    DrivenMain main;
};

TEST_P(FailureOfTest, AnswersTheStepsFailureAndLetsTheCallerGoOn) {
    bool wentOn = false;
    std::optional<std::string> answered;
    auto scope = getNewCoroutineScope(main.executor(), "steps");
    scope.launch([&]() -> Awaitable<void> {
        auto failure = co_await GetParam().run();
        if (failure) answered = readableMessage(failure);
        wentOn = true;
    });
    main.poll();
    // Needed beside the next check: answered would also be empty if the coroutine had never got
    // past the await.
    EXPECT_TRUE(wentOn);
    EXPECT_EQ(answered, GetParam().failure);
}

// YieldsAValue shows that a step's result is dropped and only its failure is answered.
// AbortsByItself takes its expected text from an equal system_error, since that wording depends on
// the platform.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailureOfTest,
    ::testing::Values(StepCase{"Succeeds", [] { return failureOf(succeeds()); }, std::nullopt},
                      StepCase{"YieldsAValue", [] { return failureOf(yieldsAValue()); }, std::nullopt},
                      StepCase{"Throws", [] { return failureOf(throwsRuntimeError()); }, "printer on fire"},
                      StepCase{"ThrowsInsteadOfAValue", [] { return failureOf(throwsBeforeItsValue()); },
                               "no value today"},
                      StepCase{"AbortsByItself", [] { return failureOf(abortsByItself()); },
                               boost::system::system_error(asio::error::operation_aborted).what()}),
    [](const auto& info) { return info.param.name; });

TEST(FailureOfCancellationTest, TheCallersOwnCancellationEndsTheCaller) {
    DrivenMain main;
    tallyvane::testing::RecordingLogSink log;
    bool wentOn = false;
    auto scope = getNewCoroutineScope(main.executor(), "steps");
    scope.launch([&]() -> Awaitable<void> {
        // The clock is not advanced in this test, so only the cancel can end this hour.
        auto sleeping = main.clock.sleepFor(1h);
        auto failure = co_await failureOf(std::move(sleeping));
        static_cast<void>(failure);
        wentOn = true;
    });
    main.poll();
    scope.cancel();
    main.poll();
    EXPECT_FALSE(wentOn);
    EXPECT_EQ(scope.runningCount(), 0U);
    // A cancellation is no failure: the scope logs nothing.
    EXPECT_TRUE(log.lines().empty());
}

TEST(FailureOfCancellationTest, AskingAfterTheCallersCancellationEndsTheCaller) {
    DrivenMain main;
    tallyvane::testing::RecordingLogSink log;
    // Optional so that three outcomes stay apart: false, true, and no answer because the await
    // threw.
    std::optional<bool> before;
    std::optional<bool> after;
    auto scope = getNewCoroutineScope(main.executor(), "steps");
    scope.launch([&]() -> Awaitable<void> {
        before = co_await isCancelled();
        std::exception_ptr failure;
        try {
            co_await main.clock.sleepFor(1h);
        } catch (...) {
            // Kept for use outside the handler, because C++ does not allow co_await inside a catch
            // block.
            failure = std::current_exception();
        }
        // A cancelled caller never gets an answer it could mistake for its own failure.
        after = co_await isCancelled();
        // Reached only if isCancelled answers; for a cancelled caller it throws first and the
        // coroutine ends there.
        std::rethrow_exception(failure);
    });
    main.poll();
    scope.cancel();
    main.poll();
    EXPECT_EQ(before, false);
    // An empty value shows that the second isCancelled threw and did not return true.
    EXPECT_EQ(after, std::nullopt);
    EXPECT_EQ(scope.runningCount(), 0U);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace tallyvane::utility
