#include "core/utility/LoopExecutor.h"

#include "core/utility/CoroutineScope.h"
#include "core/utility/IoPool.h"
#include "core/utility/ObservableValue.h"
#include "core/utility/SystemClock.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tallyvane::utility {
namespace {

// Stands in for a UI toolkit's event loop: a queue that the test's thread drains. The context is declared
// first so that it outlives the queue, as the app's must outlive Qt's.
class FakeLoop {
public:
    Executor executor() { return m_context.get_executor(); }

    // Runs queued tasks on this thread until `done` holds.
    template <typename Done>
    void runUntil(Done done) {
        while (!done()) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_queue.empty(); });
                task = std::move(m_queue.front());
                m_queue.pop_front();
            }
            task();
        }
    }

private:
    LoopContext m_context{[this](std::function<void()> task) {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(task));
        m_ready.notify_one();
    }};
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_queue;
};

TEST(LoopExecutorTest, CoroutinesRunOnTheLoopThreadWhileTimersFireOnThePool) {
    FakeLoop loop;
    IoPool pool(1);
    SystemClock clock(pool.executor());
    CoroutineScope scope(loop.executor(), "ui");
    const auto loopThread = std::this_thread::get_id();
    bool onLoopThread = false, done = false;
    scope.launch([&]() -> Awaitable<void> {
        co_await clock.sleepFor(IClock::Duration::zero());
        onLoopThread = std::this_thread::get_id() == loopThread;
        done = true;
    });
    loop.runUntil([&] { return done; });
    EXPECT_TRUE(onLoopThread);
}

TEST(LoopExecutorTest, ObservableValueDeliversOnTheLoop) {
    FakeLoop loop;
    ObservableValue<int> value(1);
    std::vector<int> seen;
    auto subscription = value.subscribe(loop.executor(), [&](const int& v) { seen.push_back(v); });
    std::thread writer([&] { value.setValue(2); });
    writer.join();
    loop.runUntil([&] { return !seen.empty() && seen.back() == 2; });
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
    loop.runUntil([&] { return ticks == 3; });
    job.cancel();
    // Nothing may be left in flight between the pool and the loop when they go.
    loop.runUntil([&] { return job.isCompleted(); });
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(scope.runningCount(), 0u);
}

}  // namespace
}  // namespace tallyvane::utility
