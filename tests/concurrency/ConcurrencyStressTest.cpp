// The concurrency primitives hammered from several threads; this target also runs under ThreadSanitizer.

#include "core/utility/AsyncMutex.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/EventStream.h"
#include "core/utility/IoPool.h"
#include "core/utility/ObservableValue.h"
#include "core/utility/SystemClock.h"

#include <boost/asio/post.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace tallyvane::utility {
namespace {

using namespace std::chrono_literals;

constexpr int kThreads = 4;

// Same start for each thread through the latch, and a return only after the joins, so a test can
// read plain results afterwards.
template <typename Body>
void onThreads(int count, Body body) {
    std::vector<std::thread> threads;
    std::latch start(count);
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            body(i);
        });
    for (auto& thread : threads) thread.join();
}

TEST(ObservableValueStressTest, ConcurrentUpdatesAreNeverLostAndArriveInOrder) {
    constexpr int kPerThread = 2000;
    IoPool pool(kThreads);
    ObservableValue<int> counter(0);
    std::mutex seenMutex;
    std::vector<int> seen;
    std::promise<void> reachedEnd;
    auto subscription = counter.subscribe(pool.executor(), [&](const int& v) {
        // Callbacks run on the pool's workers while the test thread reads the list later, so both
        // sides take this mutex.
        std::lock_guard lock(seenMutex);
        seen.push_back(v);
        // Four threads times 2000 steps end at 8000. The counter only rises, so it holds that
        // value once and the promise is set once.
        if (v == kThreads * kPerThread) reachedEnd.set_value();
    });

    onThreads(kThreads, [&](int) {
        for (int i = 0; i < kPerThread; ++i) EXPECT_TRUE(counter.update([](int v) { return v + 1; }));
    });
    EXPECT_EQ(counter.value(), kThreads * kPerThread);
    // Delivery runs behind the updates, so the counter can already be at 8000 before the
    // subscriber has been told.
    reachedEnd.get_future().wait();
    pool.stop();  // no callback may outlive what it writes to

    std::lock_guard lock(seenMutex);
    ASSERT_FALSE(seen.empty());
    // Strictly rising, but gaps are allowed: a subscriber may miss values in between, never see an
    // older one after a newer one.
    for (std::size_t i = 1; i < seen.size(); ++i) ASSERT_LT(seen[i - 1], seen[i]) << "at " << i;
}

TEST(ObservableValueStressTest, EqualValuesFromManyThreadsPublishOnce) {
    IoPool pool(kThreads);
    ObservableValue<std::string> status("disconnected");
    std::atomic<int> notifications{0};
    std::atomic<int> published{0};
    std::promise<void> sawConnected;
    auto subscription = status.subscribe(pool.executor(), [&](const std::string& v) {
        ++notifications;
        if (v == "connected") sawConnected.set_value();
    });
    onThreads(kThreads, [&](int) {
        // The 2000 calls set the same text, and setValue reports true only for the one that
        // changed the value.
        for (int i = 0; i < 500; ++i)
            if (status.setValue("connected")) ++published;
    });
    sawConnected.get_future().wait();
    pool.stop();
    EXPECT_EQ(published, 1);
    EXPECT_LE(notifications, 2);  // "disconnected" (unless already conflated away) and "connected"
}

TEST(ObservableValueStressTest, SubscriberNeverSeesTheSameValueTwiceInARow) {
    IoPool pool(kThreads);
    ObservableValue<int> value(0);
    std::mutex seenMutex;
    std::vector<int> seen;
    std::promise<void> sawLast;
    auto subscription = value.subscribe(pool.executor(), [&](const int& v) {
        std::lock_guard lock(seenMutex);
        seen.push_back(v);
        // The threads write only 0, 1 and 2, so 7 cannot be mistaken for one of theirs. It is set
        // after they have joined and is therefore the last value.
        if (v == 7) sawLast.set_value();
    });
    onThreads(kThreads, [&](int thread) {
        // The offset by thread makes the threads write different values at the same step, mixing
        // real changes with repeats.
        for (int i = 0; i < 2000; ++i) value.setValue((i + thread) % 3);
    });
    value.setValue(7);
    sawLast.get_future().wait();
    pool.stop();
    std::lock_guard lock(seenMutex);
    for (std::size_t i = 1; i < seen.size(); ++i) ASSERT_NE(seen[i - 1], seen[i]) << "at " << i;
}

TEST(EventStreamStressTest, EveryCollectorTakesEveryEventFromConcurrentEmitters) {
    constexpr int kEmitters = 4, kPerEmitter = 300, kCollectors = 2;
    IoPool pool(kThreads);
    EventStream<int> stream;
    CoroutineScope scope(pool.executor(), "stress");
    std::array<std::atomic<int>, kCollectors> counts{};
    std::array<std::promise<void>, kCollectors> complete;
    for (int c = 0; c < kCollectors; ++c)
        scope.launch(stream.collect([&, c](int) {
            // The promise is set on exactly the 1200th event. A surplus event would not set it
            // again but would show in the final count.
            if (++counts[c] == kEmitters * kPerEmitter) complete[c].set_value();
        }));
    while (stream.subscriptionCount() < kCollectors) std::this_thread::yield();

    std::latch emitted(kEmitters);
    for (int e = 0; e < kEmitters; ++e)
        scope.launch([&stream, &emitted, e]() -> Awaitable<void> {
            // Each emitter has its own range of values: emitter 2 sends 600 to 899.
            for (int i = 0; i < kPerEmitter; ++i) co_await stream.emit(e * kPerEmitter + i);
            emitted.count_down();
        });
    emitted.wait();
    for (auto& c : complete) c.get_future().wait();
    pool.stop();
    for (auto& count : counts) EXPECT_EQ(count, kEmitters * kPerEmitter);
}

TEST(AsyncMutexStressTest, PlainCounterGuardedAcrossSuspensionsIsExact) {
    constexpr int kWorkers = 8, kRounds = 200;
    IoPool pool(kThreads);
    AsyncMutex mutex;
    CoroutineScope scope(pool.executor(), "stress");
    int counter = 0;  // guarded only by the async mutex
    std::latch finished(kWorkers);
    for (int w = 0; w < kWorkers; ++w)
        scope.launch([&]() -> Awaitable<void> {
            for (int i = 0; i < kRounds; ++i) {
                auto guard = co_await mutex.scopedLock();
                // The value is read, the coroutine suspends through the executor, and only then is
                // the sum written, possibly on another worker. A second coroutine let in between
                // would read the same number and one increment would be lost. The guard lives
                // across the suspension and is released at the end of each round.
                const int seen = counter;
                co_await asio::post(co_await asio::this_coro::executor, UseAwaitable{});
                counter = seen + 1;
            }
            finished.count_down();
        });
    finished.wait();
    std::promise<int> result;
    scope.launch([&]() -> Awaitable<void> {
        // The final read takes the same mutex as the writes and passes the value to the test
        // thread through a promise. 8 workers with 200 rounds each give 1600.
        auto guard = co_await mutex.scopedLock();
        result.set_value(counter);
    });
    EXPECT_EQ(result.get_future().get(), kWorkers * kRounds);
    pool.stop();
}

TEST(CoroutineScopeStressTest, CancelFromAnotherThreadStopsEveryCoroutine) {
    constexpr int kCoroutines = 64;
    IoPool pool(kThreads);
    CoroutineScope scope(pool.executor(), "stress");
    std::latch started(kCoroutines), stopped(kCoroutines);
    std::atomic<int> cancelled{0};
    for (int i = 0; i < kCoroutines; ++i)
        scope.launch([&]() -> Awaitable<void> {
            try {
                // Counted before the sleep begins, so the cancellation may reach a coroutine just
                // ahead of its wait or during it. Both must end in the catch block.
                started.count_down();
                // An hour is far longer than the test should run, so in practice only the
                // cancellation ends this wait.
                co_await SystemClock::instance().sleepFor(1h);
            } catch (...) {
                // The exception is kept inside the coroutine so that the line counting down the
                // second latch is reached; otherwise the test would wait forever. Only genuine
                // cancellations are counted.
                if (isCancellation(std::current_exception())) ++cancelled;
            }
            stopped.count_down();
        });
    started.wait();
    std::thread canceller([&] { scope.cancel(); });
    canceller.join();
    stopped.wait();
    pool.stop();
    // Each of the 64 coroutines must have seen the cancellation itself, not merely have ended.
    EXPECT_EQ(cancelled, kCoroutines);
}

}  // namespace
}  // namespace tallyvane::utility
