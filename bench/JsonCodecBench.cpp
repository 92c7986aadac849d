// Decoding and encoding of realistic robot-server replies with the shared codec, beside Boost.JSON's untyped
// parse of the same text: 50 robots and 100 pending tasks together, a pending-task reply of about 90 KB, a
// robots reply, and what the app spends on one received pending-task frame (its two masked log texts and
// the decode). The ratio lines are printed after the runs.

#include "bench/BenchSupport.h"
#include "core/models/PendingTask.h"
#include "core/models/Robot.h"
#include "core/models/sample/SampleData.h"
#include "core/robotlink/FrameMask.h"
#include "core/utility/Json.h"

#include <benchmark/benchmark.h>
#include <boost/json.hpp>

#include <chrono>
#include <cstdio>

namespace tallyvane {
namespace {

struct RobotsAndTasks {
    std::vector<models::Robot> robots;
    std::vector<models::PendingTask> pendingTasks;
    static constexpr std::string_view kSerialName = "bench.RobotsAndTasks";
    bool operator==(const RobotsAndTasks&) const = default;
};
BOOST_DESCRIBE_STRUCT(RobotsAndTasks, (), (robots, pendingTasks))

std::vector<models::Robot> makeReplyRobots() {
    std::vector<models::Robot> result;
    auto robots = models::sample::getFakeRobots();
    for (int i = 0; result.size() < 50; ++i) {
        models::Robot robot = robots[static_cast<std::size_t>(i) % robots.size()];
        robot.id = "robot-" + std::to_string(i);
        result.push_back(robot);
    }
    return result;
}

RobotsAndTasks makeReply() {
    RobotsAndTasks reply;
    reply.robots = makeReplyRobots();
    auto tasks = models::sample::getFakePendingTasks();
    for (int i = 0; reply.pendingTasks.size() < 100; ++i) {
        models::PendingTask task = tasks[static_cast<std::size_t>(i) % tasks.size()];
        task.id = "task-" + std::to_string(i);
        reply.pendingTasks.push_back(task);
    }
    return reply;
}

struct PendingTasksReply {
    std::vector<models::PendingTask> pendingTasks;
    static constexpr std::string_view kSerialName = "bench.PendingTasksReply";
    bool operator==(const PendingTasksReply&) const = default;
};
BOOST_DESCRIBE_STRUCT(PendingTasksReply, (), (pendingTasks))

struct RobotsReply {
    std::vector<models::Robot> robots;
    static constexpr std::string_view kSerialName = "bench.RobotsReply";
    bool operator==(const RobotsReply&) const = default;
};
BOOST_DESCRIBE_STRUCT(RobotsReply, (), (robots))

// Pending tasks until the reply reaches about 90 KB.
const std::string& pendingTasksText() {
    static const std::string text = [] {
        PendingTasksReply reply;
        const auto tasks = models::sample::getFakePendingTasks();
        std::string encoded;
        for (int i = 0; encoded.size() < 90 * 1024; ++i) {
            models::PendingTask task = tasks[static_cast<std::size_t>(i) % tasks.size()];
            task.id = "task-" + std::to_string(i);
            reply.pendingTasks.push_back(task);
            if (i % 10 == 9) encoded = utility::jsonConfig.encode(reply);
        }
        return utility::jsonConfig.encode(reply);
    }();
    return text;
}

// The same reply with one request changed: consecutive frames of a poll differ, so no work may be kept
// from one frame for the next.
const std::string& nextPendingTasksText() {
    static const std::string text = [] {
        auto reply = utility::jsonConfig.decode<PendingTasksReply>(pendingTasksText());
        reply.pendingTasks.front().id = "task-changed";
        return utility::jsonConfig.encode(reply);
    }();
    return text;
}

// What the app does with one received frame: the link's and the client's masked log lines, then the decode.
void receiveFrame(const std::string& text) {
    benchmark::DoNotOptimize(robotlink::maskedFrameText(text));
    benchmark::DoNotOptimize(robotlink::maskedFrameText(text));
    benchmark::DoNotOptimize(utility::jsonConfig.decode<PendingTasksReply>(text));
}

const std::string& robotsText() {
    static const std::string text = [] {
        RobotsReply reply;
        reply.robots = makeReplyRobots();
        return utility::jsonConfig.encode(reply);
    }();
    return text;
}

const std::string& replyText() {
    static const std::string text = utility::jsonConfig.encode(makeReply());
    return text;
}

void TypedDecode(benchmark::State& state) {
    const std::string& text = replyText();
    for (auto _ : state) benchmark::DoNotOptimize(utility::jsonConfig.decode<RobotsAndTasks>(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(TypedDecode);

void BoostJsonParse(benchmark::State& state) {
    const std::string& text = replyText();
    for (auto _ : state) benchmark::DoNotOptimize(boost::json::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BoostJsonParse);

void TypedEncode(benchmark::State& state) {
    const RobotsAndTasks reply = makeReply();
    for (auto _ : state) benchmark::DoNotOptimize(utility::jsonConfig.encode(reply));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * replyText().size()));
}
BENCHMARK(TypedEncode);

void BoostJsonSerialize(benchmark::State& state) {
    const boost::json::value parsed = boost::json::parse(replyText());
    for (auto _ : state) benchmark::DoNotOptimize(boost::json::serialize(parsed));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * replyText().size()));
}
BENCHMARK(BoostJsonSerialize);

void ReceivedFrame(benchmark::State& state) {
    const std::string* frames[] = {&pendingTasksText(), &nextPendingTasksText()};
    std::size_t next = 0;
    for (auto _ : state) receiveFrame(*frames[next++ % 2]);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pendingTasksText().size()));
}
BENCHMARK(ReceivedFrame);

// Our work over Boost.JSON's parse of the same text, best of rounds each.
template <class Work>
double overBoostParse(const std::string& text, Work work) {
    const double ours = bench::bestSecondsPerRun(work, 50);
    const double boost =
        bench::bestSecondsPerRun([&] { benchmark::DoNotOptimize(boost::json::parse(text)); }, 50);
    return ours / boost;
}

void printRatio() {
    const std::string& both = replyText();
    const std::string& tasks = pendingTasksText();
    const std::string& robots = robotsText();
    std::printf("reply sizes: %zu bytes (robots and tasks), %zu bytes (pending tasks), %zu bytes (robots)\n",
                both.size(), tasks.size(), robots.size());
    std::printf("ratio decode_pending_tasks %.2f (goal: at most 1.5)\n", overBoostParse(tasks, [&] {
                    benchmark::DoNotOptimize(utility::jsonConfig.decode<PendingTasksReply>(tasks));
                }));
    std::printf("ratio decode_robots %.2f (goal: at most 1.5)\n", overBoostParse(robots, [&] {
                    benchmark::DoNotOptimize(utility::jsonConfig.decode<RobotsReply>(robots));
                }));
    // Two different frames in turn, each logged twice and decoded.
    const std::string* frames[] = {&tasks, &nextPendingTasksText()};
    std::size_t next = 0;
    std::printf("ratio received_frame %.2f (goal: at most 2)\n",
                overBoostParse(tasks, [&] { receiveFrame(*frames[next++ % 2]); }));
}

}  // namespace
}  // namespace tallyvane

int main(int argc, char** argv) {
    return tallyvane::bench::runThenPrint(argc, argv, tallyvane::printRatio);
}
