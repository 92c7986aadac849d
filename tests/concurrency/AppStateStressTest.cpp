// The state store hammered from several threads; this target also runs under ThreadSanitizer.

#include "core/app/AppState.h"
#include "core/utility/IoPool.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <gtest/gtest.h>

#include <future>
#include <latch>
#include <set>
#include <thread>
#include <vector>

namespace tallyvane::app {
namespace {

namespace asio = boost::asio;
constexpr int kThreads = 4;

// Runs body(i) on kThreads threads and returns once they have finished. The threads share one body
// by reference, which the joins make valid, so whatever it captures is used concurrently.
template <typename Body>
void onThreads(Body body) {
    std::vector<std::thread> threads;
    std::latch start(kThreads);
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            // The latch holds each thread back until the last has started, so that the bodies
            // overlap instead of running one after another.
            start.arrive_and_wait();
            body(i);
        });
    for (auto& thread : threads) thread.join();
}

TEST(AppStateStressTest, ConcurrentListChangesLoseNothing) {
    constexpr int kPerThread = 300;
    AppState state;
    onThreads([&](int thread) {
        for (int i = 0; i < kPerThread; ++i) {
            models::PendingTask task;
            task.id = std::to_string(thread) + "-" + std::to_string(i);
            state.addPendingTask(task);
            // The id doubles as the service name and is unique per thread and step, so each upsert
            // adds an entry: 4 times 300 gives 1200.
            state.upsertMdnsService(models::MdnsServiceInfo::fromResolved(task.id, "_http._tcp", "h", 1, {}));
            // Of 300 steps, 100 are divisible by three, so each thread leaves 200 tasks and the
            // four leave 800.
            if (i % 3 == 0) state.deletePendingTask(task.id);
            state.setRobots(state.getRobots(), "stress");
        }
    });
    EXPECT_EQ(state.pendingTasks.value().size(),
              static_cast<std::size_t>(kThreads * (kPerThread - kPerThread / 3)));
    EXPECT_EQ(state.getMdnsServices().size(), static_cast<std::size_t>(kThreads * kPerThread));
}

TEST(AppStateStressTest, PrintQueueTakesEachIdOnceUnderContention) {
    constexpr int kIds = 50;
    utility::IoPool pool(kThreads);
    AppState state;
    state.printerConnectionStatus.setValue(models::PrinterConnectionStatus::CONNECTED);
    std::vector<std::future<bool>> results;
    for (int copy = 0; copy < kThreads; ++copy)
        for (int id = 0; id < kIds; ++id) {
            models::PrintTask task;
            task.id = id;
            // Each id is submitted four times, 200 calls in all, of which only 50 may report true.
            results.push_back(asio::co_spawn(pool.executor(), state.addPrintTask(task), asio::use_future));
        }
    int accepted = 0;
    for (auto& result : results) accepted += result.get() ? 1 : 0;
    pool.stop();
    EXPECT_EQ(accepted, kIds);
    // A set hides repeats, so it shows only that no id is missing; the accepted count above covers
    // the duplicates.
    std::set<std::int64_t> ids;
    for (const auto& task : state.printTasks.value()) ids.insert(task.id);
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(kIds));
}

}  // namespace
}  // namespace tallyvane::app
