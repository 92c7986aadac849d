// Decoding and encoding of a realistic robot-server reply (50 robots and 100 pending tasks) with the shared
// codec, beside Boost.JSON's untyped parse of the same text. The goal: our typed decode within 2x of that
// parse. The ratio is printed after the runs.

#include "bench/BenchSupport.h"
#include "core/models/PendingTask.h"
#include "core/models/Robot.h"
#include "core/models/sample/SampleData.h"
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

RobotsAndTasks makeReply() {
    RobotsAndTasks reply;
    auto robots = models::sample::getFakeRobots();
    auto tasks = models::sample::getFakePendingTasks();
    for (int i = 0; reply.robots.size() < 50; ++i) {
        models::Robot robot = robots[static_cast<std::size_t>(i) % robots.size()];
        robot.id = "robot-" + std::to_string(i);
        reply.robots.push_back(robot);
    }
    for (int i = 0; reply.pendingTasks.size() < 100; ++i) {
        models::PendingTask task = tasks[static_cast<std::size_t>(i) % tasks.size()];
        task.id = "task-" + std::to_string(i);
        reply.pendingTasks.push_back(task);
    }
    return reply;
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

void printRatio() {
    const std::string& text = replyText();
    double ours = bench::bestSecondsPerRun(
        [&] { benchmark::DoNotOptimize(utility::jsonConfig.decode<RobotsAndTasks>(text)); }, 50);
    double boost = bench::bestSecondsPerRun([&] { benchmark::DoNotOptimize(boost::json::parse(text)); }, 50);
    std::printf("reply: %zu bytes; typed decode / Boost.JSON parse = %.2f (goal: at most 2.00)\n",
                text.size(), ours / boost);
}

}  // namespace
}  // namespace tallyvane

int main(int argc, char** argv) {
    return tallyvane::bench::runThenPrint(argc, argv, tallyvane::printRatio);
}
