/*
 * Checks how EventStream hands events from emitters to collectors: without replay, in order, and
 * with emit waiting for a busy collector. Emitters and collectors are coroutines in one scope on
 * the hand-driven executor. A collector counts only once it has subscribed, so tests poll after
 * launching one and before emitting. Flags set after each emit show whether that emit is still
 * suspended.
 */
#include "core/utility/EventStream.h"

#include "core/utility/CoroutineScope.h"
#include "tests/utility/CoroutineTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace tallyvane::utility {
namespace {

using namespace std::chrono_literals;

class EventStreamTest : public ::testing::Test {
protected:
    DrivenMain main;
    EventStream<int> stream;
    CoroutineScope scope{main.executor(), "events"};

    // Emits `value` and records when the emit completed.
    void emit(int value, bool& done) {
        // The value is copied but done is a reference, so the caller's flag has to live until the
        // emit completes.
        scope.launch([this, value, &done]() -> Awaitable<void> {
            co_await stream.emit(value);
            done = true;
        });
    }
};

TEST_F(EventStreamTest, EventWithoutCollectorIsLostAndEmitCompletes) {
    bool done = false;
    emit(1, done);
    main.poll();
    EXPECT_TRUE(done);

    std::vector<int> seen;
    scope.launch(stream.collect([&](int v) { seen.push_back(v); }));
    main.poll();
    EXPECT_TRUE(seen.empty());
}

TEST_F(EventStreamTest, EveryCollectorTakesEveryEventInOrder) {
    std::vector<int> first, second;
    scope.launch(stream.collect([&](int v) { first.push_back(v); }));
    scope.launch(stream.collect([&](int v) { second.push_back(v); }));
    // Both collectors have to subscribe here, or the first events would pass them by.
    main.poll();
    EXPECT_EQ(stream.subscriptionCount(), 2u);
    scope.launch([this]() -> Awaitable<void> {
        for (int v : {1, 2, 3}) co_await stream.emit(v);
    });
    main.poll();
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(second, (std::vector<int>{1, 2, 3}));
}

TEST_F(EventStreamTest, EmitWaitsUntilABusyCollectorTakesTheEvent) {
    std::vector<int> seen;
    // This handler is itself a coroutine, and the collector takes no further event until it
    // finishes, 1000 ms after each one.
    scope.launch(stream.collect([&](int v) -> Awaitable<void> {
        seen.push_back(v);
        co_await main.clock.sleepFor(1000ms);
    }));
    main.poll();
    bool firstDone = false, secondDone = false;
    emit(1, firstDone);
    main.poll();
    // emit completes once the event is taken; it does not wait for the handler's sleep to end.
    EXPECT_TRUE(firstDone);
    emit(2, secondDone);
    // At 900 ms the handler is still asleep and 2 stays with its emitter. The 100 ms further down
    // complete the 1000, and 2 is taken.
    main.advance(900ms);
    EXPECT_FALSE(secondDone);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    main.advance(100ms);
    EXPECT_TRUE(secondDone);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST_F(EventStreamTest, CollectorThatStopsReleasesAWaitingEmitter) {
    auto collector =
        scope.launch(stream.collect([&](int) -> Awaitable<void> { co_await main.clock.sleepFor(10'000ms); }));
    main.poll();
    bool firstDone = false, secondDone = false;
    emit(1, firstDone);
    emit(2, secondDone);
    main.poll();
    EXPECT_TRUE(firstDone);
    EXPECT_FALSE(secondDone);
    // Event 2 is still waiting for this collector, whose handler would sleep for 10 seconds. No
    // time is advanced afterwards, so only the collector's departure can free the emitter.
    collector.cancel();
    main.poll();
    EXPECT_TRUE(secondDone);
    EXPECT_EQ(stream.subscriptionCount(), 0u);
}

TEST_F(EventStreamTest, CollectorArrivingLaterSeesNoReplay) {
    bool done = false;
    std::vector<int> early, late;
    scope.launch(stream.collect([&](int v) { early.push_back(v); }));
    main.poll();
    emit(1, done);
    main.poll();
    scope.launch(stream.collect([&](int v) { late.push_back(v); }));
    main.poll();
    bool again = false;
    emit(2, again);
    main.poll();
    EXPECT_EQ(early, (std::vector<int>{1, 2}));
    // The late collector joined after 1 was delivered, so its list starts at 2.
    EXPECT_EQ(late, (std::vector<int>{2}));
}

}  // namespace
}  // namespace tallyvane::utility
