// Permission answers that finish on worker threads reach the flow on the main executor; this target also
// runs under ThreadSanitizer, which reports any callback or alert write that escapes to a worker.

#include "core/utility/IoPool.h"
#include "core/views/permissions/PermissionFlows.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <chrono>
#include <thread>

namespace tallyvane::views::permissions {
namespace {

using namespace std::chrono_literals;

TEST(PermissionFlowThreadTest, AnswersFromWorkerThreadsArriveOnTheMainExecutor) {
    constexpr int kRequests = 40;
    utility::IoPool workers(3);
    boost::asio::io_context main;
    const auto mainThread = std::this_thread::get_id();

    // Plain counters: only the main thread may touch them.
    int asked = 0;
    int answered = 0;
    int grantsGiven = 0;
    int granted = 0;
    int offMain = 0;
    std::atomic<int> answeredOnWorkers{0};
    auto answerOnAWorker = [&]() -> utility::Awaitable<bool> {
        const bool grant = asked++ % 2 == 0;
        if (grant) ++grantsGiven;
        auto onWorker = boost::asio::co_spawn(
            workers.executor(),
            [&answeredOnWorkers, mainThread, grant]() -> utility::Awaitable<bool> {
                if (std::this_thread::get_id() != mainThread) ++answeredOnWorkers;
                co_return grant;
            },
            utility::UseAwaitable{});
        const bool answer = co_await std::move(onWorker);
        if (std::this_thread::get_id() != mainThread) ++offMain;
        ++answered;
        co_return answer;
    };

    utility::EventStream<bool> requests;
    LocalNetworkPermission flow(main.get_executor(), requests, localNetworkPermissionFlow(answerOnAWorker),
                                {.onPermissionGranted = [&] {
                                    if (std::this_thread::get_id() != mainThread) ++offMain;
                                    ++granted;
                                }});
    flow.onResume();
    main.poll();

    utility::CoroutineScope events(main.get_executor(), "test events");
    for (int i = 0; i < kRequests; ++i) {
        // A denial puts the dialog up; closing it lets the next event ask again.
        flow.dismiss();
        events.launch(requests.emit(true));
        main.restart();
        main.poll();
    }
    for (int turn = 0; turn < 5000 && answered < asked; ++turn) {
        main.restart();
        main.run_for(1ms);
    }
    EXPECT_GT(asked, 1);
    EXPECT_EQ(answered, asked);
    EXPECT_EQ(answeredOnWorkers.load(), asked) << "every answer was given on a worker";
    EXPECT_EQ(granted, grantsGiven);
    EXPECT_EQ(offMain, 0);
    workers.stop();
}

}  // namespace
}  // namespace tallyvane::views::permissions
