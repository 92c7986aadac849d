/*
 * Checks that callbacks registered through CommonFlow::watch receive what the origin stream emits,
 * until their handle is closed. Values travel from a coroutine in the emitter scope through origin
 * to the flow's watchers, and everything runs on the executor that main drives. A test has to poll
 * after watch and before emitting, so that the watcher is subscribed in time.
 */
#include "core/utility/CommonFlow.h"

#include "tests/utility/CoroutineTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tallyvane::utility {
namespace {

class CommonFlowTest : public ::testing::Test {
protected:
    DrivenMain main;
    EventStream<int> origin;
    CommonFlow<int> flow{origin, main.executor()};
    CoroutineScope emitter{main.executor(), "emitter"};

    void emit(std::vector<int> values) {
        emitter.launch([this, values]() -> Awaitable<void> {
            for (int v : values) co_await origin.emit(v);
        });
        // Runs the emitter and its watchers until nothing is ready, so a test can check results as
        // soon as emit returns.
        main.poll();
    }
};

TEST_F(CommonFlowTest, WatchDeliversEveryValueInOrderOnTheMainThread) {
    std::vector<int> seen;
    bool onMainThread = true;
    const auto mainThread = std::this_thread::get_id();
    auto handle = flow.watch([&](const int& v) {
        seen.push_back(v);
        // Accumulates with &&, so a single call on another thread leaves the flag false for good.
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    });
    main.poll();
    emit({1, 2, 3});
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(onMainThread);
}

TEST_F(CommonFlowTest, CloseStopsDelivery) {
    std::vector<int> seen;
    auto handle = flow.watch([&](const int& v) { seen.push_back(v); });
    main.poll();
    emit({1});
    handle.close();
    emit({2, 3});
    EXPECT_EQ(seen, (std::vector<int>{1}));
    // The count is read after emit has polled, which gives the closed watcher's coroutine its
    // chance to unsubscribe.
    EXPECT_EQ(origin.subscriptionCount(), 0u);
}

TEST_F(CommonFlowTest, EachWatchIsIndependent) {
    std::vector<int> a, b;
    auto first = flow.watch([&](const int& v) { a.push_back(v); });
    auto second = flow.watch([&](const int& v) { b.push_back(v); });
    main.poll();
    emit({1});
    first.close();
    emit({2});
    EXPECT_EQ(a, (std::vector<int>{1}));
    EXPECT_EQ(b, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace tallyvane::utility
