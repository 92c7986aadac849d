// A poll's 1,000 pending tasks reaching the screen's keyed list model, with one changed request and with
// none, beside decoding that poll's reply with the shared codec, measured in the same run. Goals: updating
// the model for one changed row costs at most a quarter of the decode, and an unchanged list sends no model
// signal at all. The ratio lines are printed after the runs.

#include "bench/BenchSupport.h"
#include "core/models/PendingTask.h"
#include "core/models/sample/SampleData.h"
#include "core/robotlink/ZorvServerMessage.h"
#include "ui/bridge/KeyedListModel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tallyvane {
namespace {

constexpr std::size_t kTasks = 1000;

std::vector<models::PendingTask> makeTasks() {
    std::vector<models::PendingTask> tasks;
    const auto samples = models::sample::getFakePendingTasks();
    for (std::size_t i = 0; tasks.size() < kTasks; ++i) {
        models::PendingTask task = samples[i % samples.size()];
        task.id = "task-" + std::to_string(i);
        tasks.push_back(task);
    }
    return tasks;
}

const std::vector<models::PendingTask>& tasks() {
    static const auto made = makeTasks();
    return made;
}

// The same list with the request of the middle task changed.
const std::vector<models::PendingTask>& changedTasks() {
    static const auto made = [] {
        auto list = tasks();
        list[kTasks / 2].customerRequest.context += " (changed)";
        return list;
    }();
    return made;
}

const std::string& replyText() {
    static const std::string text = [] {
        robotlink::ZorvServerMessage reply;
        reply.id = "poll-1";
        reply.type = robotlink::ZorvServerMessageType::PendingTasks;
        reply.pendingTasksResponse = robotlink::PendingTasksResponse{tasks()};
        return reply.toJson();
    }();
    return text;
}

auto taskId() {
    return [](const models::PendingTask& task) { return task.id; };
}

// Counts every signal the model sends to its views.
struct SignalCount {
    explicit SignalCount(ui::KeyedListModel& model) {
        auto bump = [this] { ++count; };
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, bump);
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, bump);
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, bump);
        QObject::connect(&model, &QAbstractItemModel::dataChanged, bump);
        QObject::connect(&model, &QAbstractItemModel::modelReset, bump);
        QObject::connect(&model, &ui::KeyedListModel::countChanged, bump);
    }
    int count = 0;
};

void DecodePollReply(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(robotlink::ZorvServerMessage::fromJson(replyText()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * replyText().size()));
}
BENCHMARK(DecodePollReply);

// Each round shows the other of the two lists: one row changes every time.
void ModelOneChangedRow(benchmark::State& state) {
    ui::KeyedListModel model;
    model.setRecords(tasks(), taskId());
    bool flip = false;
    for (auto _ : state) {
        model.setRecords(flip ? tasks() : changedTasks(), taskId());
        flip = !flip;
    }
}
BENCHMARK(ModelOneChangedRow);

void ModelUnchanged(benchmark::State& state) {
    ui::KeyedListModel model;
    model.setRecords(tasks(), taskId());
    for (auto _ : state) model.setRecords(tasks(), taskId());
}
BENCHMARK(ModelUnchanged);

void printRatio() {
    const double decode = bench::bestSecondsPerRun(
        [] { benchmark::DoNotOptimize(robotlink::ZorvServerMessage::fromJson(replyText())); }, 20);
    ui::KeyedListModel model;
    model.setRecords(tasks(), taskId());
    bool flip = false;
    const double oneChanged = bench::bestSecondsPerRun(
        [&] {
            model.setRecords(flip ? tasks() : changedTasks(), taskId());
            flip = !flip;
        },
        20);
    ui::KeyedListModel unchanged;
    unchanged.setRecords(tasks(), taskId());
    SignalCount signalCount(unchanged);
    for (int i = 0; i < 10; ++i) unchanged.setRecords(tasks(), taskId());

    std::printf("poll reply: %zu tasks, %zu bytes\n", kTasks, replyText().size());
    std::printf("ratio keyed_list_one_changed_row_vs_decode %.3f (goal: at most 0.25)\n",
                oneChanged / decode);
    std::printf("ratio keyed_list_unchanged_signals %d (goal: at most 0)\n", signalCount.count);
}

}  // namespace
}  // namespace tallyvane

int main(int argc, char** argv) {
    return tallyvane::bench::runThenPrint(argc, argv, tallyvane::printRatio);
}
