// The robot screens, offscreen, on the GUI thread.
// - The robots overview with 50 robots, refreshed by replies of an in-process robot-server client in which
//   one robot's battery changes each time: the GUI-thread time of one refresh (the reply handled, the
//   state delivered, the cards updated and a frame drawn), beside the floor, a bare QML grid of 50 plain
//   cards with as many texts, updated by the same one-row change from a C++ model and drawn. A reply that
//   changes nothing must send no model signal.
// - The task queue with 51 tasks of which 10 count down: the GUI-thread time of one second (ten countdown
//   ticks, each drawn), beside the same list with no countdown.
// - Resident memory of the overview and of its floor, each in a process of its own after ten refreshes.
// Goals: each screen within 1.5x of its floor. The ratio lines are printed after the runs.

#include "bench/BenchSupport.h"
#include "core/app/AppState.h"
#include "core/models/sample/SampleData.h"
#include "core/resources/Resources.h"
#include "core/utility/ManualClock.h"
#include "core/views/Navigator.h"
#include "core/views/robot_tasks/RobotTasksViewModel.h"
#include "core/views/robots/RobotsViewModel.h"
#include "tests/fakes/FakeMultiRobotComsClient.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/KeyedListModel.h"
#include "ui/bridge/RobotTasksAdapter.h"
#include "ui/bridge/RobotsAdapter.h"
#include "ui/shell/AppShell.h"

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>

#include <QFile>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickView>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace tallyvane {
namespace {

using namespace std::chrono_literals;

constexpr int kRobots = 50;
// Texts of a closed card of a connected robot: the name and ten rows.
constexpr int kTextsPerCard = 11;

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Runs what is ready on the GUI thread until nothing is left.
void settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

std::unique_ptr<QQuickView> makeView() {
    auto view = std::make_unique<QQuickView>();
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(900, 1600);
    return view;
}

// Counts every signal a list model sends to its views.
struct SignalCount {
    explicit SignalCount(QAbstractItemModel& model) {
        auto bump = [this] { ++count; };
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, bump);
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, bump);
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, bump);
        QObject::connect(&model, &QAbstractItemModel::dataChanged, bump);
        QObject::connect(&model, &QAbstractItemModel::modelReset, bump);
    }
    int count = 0;
};

struct Shell {
    views::Navigator navigator{[](const views::Route&) { return nullptr; }, nullptr};
    ui::AppShell shell{navigator, resources::Resources::current()};
};

// The robots overview over an in-process client whose every GetRobots reply lists `robots`.
class Overview {
public:
    Overview() {
        for (int i = 0; i < kRobots; ++i) {
            models::Robot robot;
            robot.id = "robot-" + std::to_string(i);
            robot.name = "Robot " + std::to_string(i);
            robot.robotConnectionStatus = models::RobotStatus::CONNECTED;
            robot.battery = 50;
            m_robots.push_back(robot);
        }
        m_client.emitStatus(models::ZorvClientConnectionStatusEnum::CONNECTED);
        m_client.onSend = [this](robotlink::ZorvClientMessage asked,
                                 bool) -> utility::Awaitable<std::optional<robotlink::ZorvServerMessage>> {
            co_return robotlink::ZorvServerMessage{.id = asked.id,
                                                   .type = robotlink::ZorvServerMessageType::Robots,
                                                   .robotsResponse = robotlink::RobotsResponse{m_robots}};
        };
        m_viewModel = std::make_shared<views::robots::RobotsViewModel>(
            m_client, m_appState, resources::Resources::current(),
            utility::CoroutineContextProvider{ui::guiExecutor(), ui::guiExecutor()}, m_clock);
        m_adapter = std::make_unique<ui::RobotsAdapter>(m_viewModel);
        m_view = makeView();
        m_view->setInitialProperties({{"vm", QVariant::fromValue<QObject*>(m_adapter.get())}});
        m_view->setSource(QUrl("qrc:/tallyvane/screens/RobotsView.qml"));
        if (m_view->status() != QQuickView::Ready) throw std::runtime_error("the robots screen did not load");
        m_view->show();
        refresh(false);
    }
    ~Overview() { m_viewModel->clear(); }

    // One reply, with one robot's battery changed when `change`, handled and drawn.
    void refresh(bool change) {
        if (change) {
            models::Robot& robot = m_robots[static_cast<std::size_t>(m_turn++ % kRobots)];
            robot.battery = robot.battery == 50 ? 49 : 50;
        }
        bool done = false;
        boost::asio::co_spawn(ui::guiExecutor(), m_viewModel->getRobots(),
                              [&done](std::exception_ptr) { done = true; });
        while (!done) QCoreApplication::processEvents();
        settle();
        benchmark::DoNotOptimize(m_view->grabWindow());
    }

    QAbstractItemModel& cards() {
        return *qobject_cast<ui::KeyedListModel*>(qvariant_cast<QObject*>(m_adapter->lists().value("cards")));
    }

private:
    Shell m_shell;
    fakes::FakeMultiRobotComsClient m_client;
    app::AppState m_appState;
    utility::ManualClock m_clock;
    std::vector<models::Robot> m_robots;
    int m_turn = 0;
    std::shared_ptr<views::robots::RobotsViewModel> m_viewModel;
    std::unique_ptr<ui::RobotsAdapter> m_adapter;
    std::unique_ptr<QQuickView> m_view;
};

// The floor: a bare grid of 50 plain cards with as many texts, from a C++ model, one text changed per update.
class OverviewFloor {
public:
    OverviewFloor() {
        QHash<int, QByteArray> roles;
        for (int t = 0; t < kTextsPerCard; ++t) roles.insert(Qt::UserRole + t, "t" + QByteArray::number(t));
        m_model.setItemRoleNames(roles);
        for (int i = 0; i < kRobots; ++i) {
            auto* item = new QStandardItem;
            for (int t = 0; t < kTextsPerCard; ++t)
                item->setData(QString("Row %1 of robot %2").arg(t).arg(i), Qt::UserRole + t);
            m_model.appendRow(item);
        }
        QByteArray texts;
        for (int t = 0; t < kTextsPerCard; ++t)
            texts += "Text { text: model.t" + QByteArray::number(t) + " }\n";
        const QByteArray qml =
            "import QtQuick\nFlickable { contentHeight: grid.height\n"
            "Grid { id: grid; width: parent.width; columns: 2; spacing: 16\n"
            "Repeater { model: cardModel\n"
            "Rectangle { required property var model; width: (grid.width - 16) / 2;"
            " height: column.height + 20; radius: 8; color: \"#E3E3E3\"\n"
            "Column { id: column; x: 10; y: 10\n" +
            texts + "} } } } }";
        QFile file(m_folder.filePath("Floor.qml"));
        if (!file.open(QIODevice::WriteOnly) || file.write(qml) != qml.size())
            throw std::runtime_error("could not write the floor page");
        file.close();
        m_view = makeView();
        m_view->rootContext()->setContextProperty("cardModel", &m_model);
        m_view->setSource(QUrl::fromLocalFile(file.fileName()));
        if (m_view->status() != QQuickView::Ready) throw std::runtime_error("the floor did not load");
        m_view->show();
        settle();
        benchmark::DoNotOptimize(m_view->grabWindow());
    }

    void refresh() {
        QStandardItem* item = m_model.item(m_turn++ % kRobots);
        const QString battery =
            item->data(Qt::UserRole + 4).toString() == "Battery: 50%" ? "Battery: 49%" : "Battery: 50%";
        item->setData(battery, Qt::UserRole + 4);
        settle();
        benchmark::DoNotOptimize(m_view->grabWindow());
    }

private:
    QTemporaryDir m_folder;
    QStandardItemModel m_model;
    std::unique_ptr<QQuickView> m_view;
    int m_turn = 0;
};

// The task queue of 51 sample tasks; `countingDown` of them wait for their start.
class TaskQueue {
public:
    explicit TaskQueue(int countingDown) {
        models::Robot robot;
        robot.id = "r1";
        robot.name = "Ada";
        std::vector<models::RobotTask> tasks = models::sample::getFakeRobotTasks();
        for (std::size_t i = 0; i < tasks.size(); ++i)
            tasks[i].canStartAt =
                static_cast<int>(i) < countingDown ? m_clock.now() + 1h : m_clock.now() - 1s;
        m_appState.setRobots({robot}, "bench");
        m_appState.setRobotTasks({{robot.id, tasks}});
        m_viewModel = std::make_shared<views::robot_tasks::RobotTasksViewModel>(
            m_client, m_appState, resources::Resources::current(),
            utility::CoroutineContextProvider{ui::guiExecutor(), ui::guiExecutor()}, m_clock);
        m_viewModel->init(views::RobotTasksView{robot.id});
        m_adapter = std::make_unique<ui::RobotTasksAdapter>(m_viewModel);
        m_view = makeView();
        m_view->setInitialProperties({{"vm", QVariant::fromValue<QObject*>(m_adapter.get())}});
        m_view->setSource(QUrl("qrc:/tallyvane/screens/RobotTasksView.qml"));
        if (m_view->status() != QQuickView::Ready) throw std::runtime_error("the task queue did not load");
        m_view->show();
        m_viewModel->onResume();
        settle();
    }
    ~TaskQueue() {
        m_viewModel->onPause();
        m_viewModel->clear();
    }

    // One second of the screen: ten ticks of 100 ms, each drawn.
    void second() {
        for (int tick = 0; tick < 10; ++tick) {
            m_clock.advance(100ms);
            settle();
            benchmark::DoNotOptimize(m_view->grabWindow());
        }
    }

private:
    Shell m_shell;
    fakes::FakeMultiRobotComsClient m_client;
    app::AppState m_appState;
    utility::ManualClock m_clock;
    std::shared_ptr<views::robot_tasks::RobotTasksViewModel> m_viewModel;
    std::unique_ptr<ui::RobotTasksAdapter> m_adapter;
    std::unique_ptr<QQuickView> m_view;
};

void OverviewRefresh(benchmark::State& state) {
    Overview overview;
    for (auto _ : state) overview.refresh(true);
}
BENCHMARK(OverviewRefresh)->Unit(benchmark::kMillisecond);

void OverviewFloorRefresh(benchmark::State& state) {
    OverviewFloor floor;
    for (auto _ : state) floor.refresh();
}
BENCHMARK(OverviewFloorRefresh)->Unit(benchmark::kMillisecond);

void TaskQueueSecondWithCountdowns(benchmark::State& state) {
    TaskQueue queue(10);
    for (auto _ : state) queue.second();
}
BENCHMARK(TaskQueueSecondWithCountdowns)->Unit(benchmark::kMillisecond);

void TaskQueueSecondWithoutCountdowns(benchmark::State& state) {
    TaskQueue queue(0);
    for (auto _ : state) queue.second();
}
BENCHMARK(TaskQueueSecondWithoutCountdowns)->Unit(benchmark::kMillisecond);

std::string self;

// Starts this program in `mode` and returns the resident memory it reports.
long residentOf(const char* mode) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string argument = std::string("--child=") + mode;
    char* arguments[] = {self.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("could not start the child");
    }
    char buffer[64] = {};
    const ssize_t read = ::read(out[0], buffer, sizeof buffer - 1);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (read <= 0) throw std::runtime_error(std::string("no report from ") + mode);
    return std::atol(buffer);
}

// A child: the overview or its floor after ten refreshes, its resident memory on stdout.
int runChild(const std::string& mode, int argc, char** argv) {
    ui::AppShell::prepareProcess();
    QGuiApplication app(argc, argv);
    if (mode == "overview") {
        Overview overview;
        for (int i = 0; i < 10; ++i) overview.refresh(true);
        std::printf("%ld\n", residentKiB());
    } else {
        OverviewFloor floor;
        for (int i = 0; i < 10; ++i) floor.refresh();
        std::printf("%ld\n", residentKiB());
    }
    std::fflush(stdout);
    return 0;
}

void printRatios() {
    double overview = 0;
    double floor = 0;
    int unchangedSignals = 0;
    {
        Overview screen;
        overview = bench::bestSecondsPerRun([&] { screen.refresh(true); }, 20);
        SignalCount signalCount(screen.cards());
        for (int i = 0; i < 10; ++i) screen.refresh(false);
        unchangedSignals = signalCount.count;
    }
    {
        OverviewFloor bare;
        floor = bench::bestSecondsPerRun([&] { bare.refresh(); }, 20);
    }
    double countdowns = 0;
    double still = 0;
    {
        TaskQueue queue(10);
        countdowns = bench::bestSecondsPerRun([&] { queue.second(); }, 3);
    }
    {
        TaskQueue queue(0);
        still = bench::bestSecondsPerRun([&] { queue.second(); }, 3);
    }
    const long overviewKiB = residentOf("overview");
    const long floorKiB = residentOf("floor");
    std::printf("robots overview: %.3f ms per refresh (floor %.3f ms), %ld KiB resident (floor %ld KiB)\n",
                overview * 1e3, floor * 1e3, overviewKiB, floorKiB);
    std::printf("task queue: %.3f ms per second with 10 countdowns (%.3f ms without)\n", countdowns * 1e3,
                still * 1e3);
    std::printf("ratio robots_overview_refresh_vs_bare_grid %.3f (goal: at most 1.5)\n", overview / floor);
    std::printf("ratio robots_overview_resident_vs_bare_grid %.3f (goal: at most 1.5)\n",
                static_cast<double>(overviewKiB) / static_cast<double>(floorKiB));
    std::printf("ratio robots_overview_unchanged_reply_signals %d (goal: at most 0)\n", unchangedSignals);
    std::printf("ratio robot_tasks_countdown_second_vs_still %.3f (goal: at most 1.5)\n", countdowns / still);
}

}  // namespace
}  // namespace tallyvane

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc > 1 && std::string(argv[1]).rfind("--child=", 0) == 0)
        return tallyvane::runChild(std::string(argv[1]).substr(8), argc, argv);
    tallyvane::self = "/proc/self/exe";
    char path[4096] = {};
    if (ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1); length > 0)
        tallyvane::self.assign(path, static_cast<std::size_t>(length));
    tallyvane::ui::AppShell::prepareProcess();
    QGuiApplication app(argc, argv);
    return tallyvane::bench::runThenPrint(argc, argv, tallyvane::printRatios);
}
