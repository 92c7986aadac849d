/*
 * Runs retry in a coroutine on an executor and clock that the test drives by hand, so pauses cost
 * no real time. The coroutine writes its result, failure and end time into locals of the test, and
 * main.advance then carries it through its runs and pauses. The checks come after that call, when
 * the coroutine has had time to finish.
 */
#include "core/utility/Retry.h"

#include "core/utility/CoroutineScope.h"
#include "core/utility/Utility.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/utility/CoroutineTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tallyvane::utility {
namespace {

using namespace std::chrono_literals;

enum class Outcome { Succeed, Fail, Unauthenticated };

struct RetryCase {
    const char* name;
    int times;
    // Must hold at least one outcome, because the index is capped at size() - 1, which wraps
    // around for an empty list.
    std::vector<Outcome> outcomes;  // one per run; the last repeats
    int expectedRuns;
    std::vector<std::string> expectedLog;
    bool expectFailure;
    // The sum of the pauses between runs: three runs have two pauses of 250 ms, so 500 ms.
    std::chrono::milliseconds expectedPauses;
};

class RetryTest : public ::testing::TestWithParam<RetryCase> {};

TEST_P(RetryTest, RunsLogsAndPausesAsAsked) {
    const auto& c = GetParam();
    // Declared before the scope that uses its executor, and so destroyed after it.
    DrivenMain main;
    tallyvane::testing::RecordingLogSink log;
    CoroutineScope scope(main.executor(), "retry");
    int runs = 0;
    std::optional<int> result;
    std::exception_ptr failure;
    const auto start = main.clock.now();
    IClock::TimePoint end{};

    scope.launch([&]() -> Awaitable<void> {
        try {
            result = co_await retry(
                c.times, 250,
                [&]() -> Awaitable<int> {
                    // Reads the count before it is raised, so the first run takes entry 0. With
                    // {Fail} alone, the third run computes min(2, 0) and fails again.
                    const auto outcome = c.outcomes[std::min<std::size_t>(runs, c.outcomes.size() - 1)];
                    // Raised before any throw, so that failed runs count too and the first message
                    // reads "run 1".
                    ++runs;
                    if (outcome == Outcome::Fail) throw std::runtime_error("run " + std::to_string(runs));
                    if (outcome == Outcome::Unauthenticated)
                        throw UnauthenticatedException("gRPC GetPrints: UNAUTHENTICATED");
                    co_return runs;
                },
                main.clock);
        } catch (...) {
            failure = std::current_exception();
        }
        // Taken inside the coroutine, since the clock goes on to 5000 ms whatever retry does.
        end = main.clock.now();
    });
    // Ten times the longest expected pause, in steps that divide 250 ms evenly.
    main.advance(5000ms, 50ms);

    EXPECT_EQ(runs, c.expectedRuns);
    EXPECT_EQ(log.messages(), c.expectedLog);
    EXPECT_EQ(bool(failure), c.expectFailure);
    if (!c.expectFailure) {
        // A run that succeeds returns its own number, so this shows that the value comes from the
        // last run.
        EXPECT_EQ(result, runs);
    }
    EXPECT_EQ(end - start, c.expectedPauses);
}

// The final failure is neither logged as a retry nor followed by a pause, hence one log line fewer
// than runs. Zero times still gives one run, and an UnauthenticatedException ends the loop even
// when attempts are left.
INSTANTIATE_TEST_SUITE_P(
    Retry, RetryTest,
    ::testing::Values(RetryCase{"AlwaysFailingRunsThreeTimes",
                                3,
                                {Outcome::Fail},
                                3,
                                {"Attempt 1 failed, retrying...", "Attempt 2 failed, retrying..."},
                                true,
                                500ms},
                      RetryCase{
                          "UnauthenticatedIsNeverRetried", 3, {Outcome::Unauthenticated}, 1, {}, true, 0ms},
                      RetryCase{"UnauthenticatedAfterAFailureStops",
                                3,
                                {Outcome::Fail, Outcome::Unauthenticated},
                                2,
                                {"Attempt 1 failed, retrying..."},
                                true,
                                250ms},
                      RetryCase{"ZeroTimesRunsOnce", 0, {Outcome::Fail}, 1, {}, true, 0ms},
                      RetryCase{"OneTimeRunsOnce", 1, {Outcome::Succeed}, 1, {}, false, 0ms},
                      RetryCase{"SecondRunSucceeds",
                                3,
                                {Outcome::Fail, Outcome::Succeed},
                                2,
                                {"Attempt 1 failed, retrying..."},
                                false,
                                250ms}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RetryFailureTest, LastFailureReachesTheCallerUnchangedAndEachLogCarriesItsFailure) {
    DrivenMain main;
    tallyvane::testing::RecordingLogSink log;
    CoroutineScope scope(main.executor(), "retry");
    int runs = 0;
    std::exception_ptr failure;
    scope.launch([&]() -> Awaitable<void> {
        try {
            co_await retry(
                2, 10,
                [&]() -> Awaitable<void> {
                    // The co_return below is never reached, but it makes the lambda a coroutine.
                    // Without it the exception would leave the call itself and not the await.
                    throw std::runtime_error("run " + std::to_string(++runs));
                    co_return;
                },
                main.clock);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    main.advance(100ms, 10ms);
    EXPECT_EQ(readableMessage(failure), "run 2");
    // Two runs give one line, for the first failure; the second goes to the caller instead.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::ERROR);
    EXPECT_EQ(readableMessage(log.lines()[0].error), "run 1");
}

}  // namespace
}  // namespace tallyvane::utility
