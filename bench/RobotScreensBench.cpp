// The robot screens, offscreen, against the fake robot server through the real robot-server client.
// - The robots overview with 50 robots, refreshed by GetRobots replies in each of which the battery of one
//   robot in sight changes: the GUI-thread time of one refresh (the state delivered, the cards updated and a
//   frame drawn), beside the floor, a bare QML grid of 50 plain cards with as many texts, updated by the same
//   one-row change from a C++ model and drawn. A reply that changes nothing must send no model signal.
// - The task queue with 51 tasks of which 10 count down: the GUI-thread time of one second (ten countdown
//   ticks, each drawn), beside the same list with no countdown.
// - Resident memory of the overview and of its floor, each in a process of its own after ten refreshes.
// GUI-thread time is that thread's CPU time: the fetch itself runs on the I/O pool, as in the app, and the
// GUI thread sleeps while it waits for the reply. Goals: each screen within 1.5x of its floor. The ratio
// lines are printed after the runs.

#include "bench/BenchSupport.h"
#include "core/app/AppState.h"
#include "core/crypto/KeyStore.h"
#include "core/models/sample/SampleData.h"
#include "core/remote/IPushTokenProvider.h"
#include "core/resources/Resources.h"
#include "core/robotlink/MultiRobotComsClient.h"
#include "core/robotlink/WebsocketClient.h"
#include "core/storage/DataStoreRepository.h"
#include "core/storage/PreferenceFile.h"
#include "core/utility/IoPool.h"
#include "core/utility/Json.h"
#include "core/utility/ManualClock.h"
#include "core/views/Navigator.h"
#include "core/views/robot_tasks/RobotTasksViewModel.h"
#include "core/views/robots/RobotsViewModel.h"
#include "tests/fixtures/FakeRobotServer.h"
#include "tests/fixtures/TempFolder.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/KeyedListModel.h"
#include "ui/bridge/RobotTasksAdapter.h"
#include "ui/bridge/RobotsAdapter.h"
#include "ui/shell/AppShell.h"

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <QFile>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tallyvane {
namespace {

using namespace std::chrono_literals;
using robotlink::ZorvClientMessage;
using robotlink::ZorvClientMessageType;
using robotlink::ZorvServerMessage;
using robotlink::ZorvServerMessageType;

constexpr int kRobots = 50;
// The robots whose battery changes, one per refresh in turn: those the 900x1600 window shows at the top, so
// each refresh has a card in sight to redraw (the overview makes only the cards near the view, and a change
// to a card out of sight draws no frame at all).
constexpr int kChangingRobots = 10;
// Texts of a closed card of a connected robot: the name and ten rows.
constexpr int kTextsPerCard = 11;
constexpr const char* kTaskRobotId = "r1";

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// CPU time of the calling thread.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// GUI-thread seconds per call of `work`, the best of five rounds of `callsPerRound` calls.
template <class Work>
double bestThreadSecondsPerRun(Work work, int callsPerRound) {
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const double start = threadSeconds();
        for (int i = 0; i < callsPerRound; ++i) work();
        best = std::min(best, (threadSeconds() - start) / callsPerRound);
    }
    return best;
}

// Runs what is ready on the GUI thread until nothing is left.
void settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

// Runs Qt's loop, asleep while it has nothing to do, until `view` has drawn a frame of its own accord (as
// the app draws one after a change), so the GUI thread's time holds that frame and nothing else.
void awaitFrame(QQuickView& view) {
    auto drawn = std::make_shared<bool>(false);
    QObject guard;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &guard, [drawn] { *drawn = true; });
    // Wakes the loop now and then, so a frame that never comes ends the run rather than hanging it.
    QTimer wakeUp;
    wakeUp.start(500);
    const auto until = std::chrono::steady_clock::now() + 15s;
    while (!*drawn) {
        if (std::chrono::steady_clock::now() > until) throw std::runtime_error("no frame was drawn");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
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

class FixedAddress : public robotlink::IMdnsService {
public:
    explicit FixedAddress(std::string address) : m_address(std::move(address)) {}
    utility::Awaitable<std::optional<std::string>> getServiceIpAddress(std::string) override {
        co_return m_address;
    }
    utility::Awaitable<void> startDiscovery() override { co_return; }

private:
    std::string m_address;
};

class NoPushToken : public remote::IPushTokenProvider {
public:
    std::optional<std::string> currentToken() override { return std::nullopt; }
};

// The fake robot server on loopback. It lists 50 connected robots in every GetRobots reply, one robot's
// battery (of the first ten) changed in each while `changing`, and answers GetRobot with robot r1 and its
// task queue.
class RobotServer {
public:
    RobotServer() {
        for (int i = 0; i < kRobots; ++i) {
            models::Robot robot;
            robot.id = "robot-" + std::to_string(i);
            robot.name = "Robot " + std::to_string(i);
            robot.robotConnectionStatus = models::RobotStatus::CONNECTED;
            robot.battery = 50;
            m_robots.push_back(robot);
        }
        m_taskRobot.id = kTaskRobotId;
        m_taskRobot.name = "Ada";
        m_taskRobot.robotConnectionStatus = models::RobotStatus::CONNECTED;
        m_server.certificate().writeDer(m_pin);
        m_server.onText([this](const std::string& frame) { return answer(frame); });
    }

    const fixtures::FakeRobotServer& server() const { return m_server; }
    const std::filesystem::path& pin() const { return m_pin; }

    void setChanging(bool changing) {
        std::lock_guard lock(m_mutex);
        m_changing = changing;
    }
    void setTasks(std::vector<models::RobotTask> tasks) {
        std::lock_guard lock(m_mutex);
        m_tasks = std::move(tasks);
    }

private:
    std::vector<std::string> answer(const std::string& frame) {
        const auto asked = utility::jsonConfig.decode<ZorvClientMessage>(frame);
        ZorvServerMessage reply{.id = asked.id, .type = ZorvServerMessageType::Acknowledge};
        std::lock_guard lock(m_mutex);
        if (asked.type == ZorvClientMessageType::GetRobots) {
            if (m_changing) {
                models::Robot& robot = m_robots[static_cast<std::size_t>(m_turn++ % kChangingRobots)];
                robot.battery = robot.battery == 50 ? 49 : 50;
            }
            reply.type = ZorvServerMessageType::Robots;
            reply.robotsResponse = robotlink::RobotsResponse{m_robots};
        } else if (asked.type == ZorvClientMessageType::GetRobot) {
            reply.type = ZorvServerMessageType::Robot;
            reply.robotResponse = robotlink::RobotResponse{m_taskRobot, m_tasks};
        } else {
            reply.acknowledge = robotlink::Acknowledge{};
        }
        return {reply.toJson()};
    }

    fixtures::TempFolder m_folder;
    std::filesystem::path m_pin = m_folder.path() / "key.cer";
    fixtures::FakeRobotServer m_server;
    std::mutex m_mutex;
    std::vector<models::Robot> m_robots;
    models::Robot m_taskRobot;
    std::vector<models::RobotTask> m_tasks;
    bool m_changing = true;
    int m_turn = 0;
};

// The app's robot-server client on an I/O pool of its own, connected to the server at `address`:`port`.
class Link {
public:
    Link(std::string address, std::uint16_t port, std::filesystem::path pin)
        : m_mdns(std::move(address)), m_port(port), m_pin(std::move(pin)) {
        boost::asio::co_spawn(m_pool.executor(),
                              client.connectToServer({.serviceName = "Bench", .password = "bench"}),
                              boost::asio::use_future)
            .get();
        if (client.getClientConnectionStatus() != models::ZorvClientConnectionStatusEnum::CONNECTED)
            throw std::runtime_error("the client did not connect to the fake robot server");
    }
    explicit Link(const RobotServer& server)
        : Link(server.server().address(), server.server().port(), server.pin()) {}
    ~Link() { m_pool.stop(); }

    utility::Executor io() { return m_pool.executor(); }

private:
    robotlink::WebsocketClient::Options transportOptions() const {
        robotlink::WebsocketClient::Options o;
        o.port = m_port;
        o.pinnedCertificatePath = m_pin;
        o.deviceName = [] { return "Bench"; };
        return o;
    }

    fixtures::TempFolder m_folder;
    utility::IoPool m_pool{2};
    FixedAddress m_mdns;
    std::uint16_t m_port;
    std::filesystem::path m_pin;
    robotlink::WebsocketClient::SignOutRequests m_signOut;
    robotlink::WebsocketClient m_transport{m_mdns, m_signOut, transportOptions()};
    crypto::KeyStore m_keyStore{m_folder.path() / "key"};
    storage::PreferenceFile m_preferences{[this] { return m_folder.path() / "settings.preferences_pb"; }};
    storage::DataStoreRepository m_dataStore{m_preferences, m_keyStore, m_pool.executor()};
    NoPushToken m_tokens;

public:
    robotlink::MultiRobotComsClient client{
        m_dataStore, m_mdns, m_transport, m_tokens, resources::Resources::current(), m_pool.executor()};
};

RobotServer& robotServer() {
    static RobotServer server;
    return server;
}

// The robots overview over a client of its own; each refresh is one GetRobots round trip. The client's pool
// stops before the clock and the state store go, so no work of the view model outlives them.
class Overview {
public:
    explicit Overview(std::unique_ptr<Link> link) : m_link(std::move(link)) {
        m_viewModel = std::make_shared<views::robots::RobotsViewModel>(
            m_link->client, m_appState, resources::Resources::current(),
            utility::CoroutineContextProvider{ui::guiExecutor(), m_link->io()}, m_clock);
        m_adapter = std::make_unique<ui::RobotsAdapter>(m_viewModel);
        m_view = makeView();
        m_view->setInitialProperties({{"vm", QVariant::fromValue<QObject*>(m_adapter.get())}});
        m_view->setSource(QUrl("qrc:/qt/qml/Tallyvane/screens/RobotsView.qml"));
        if (m_view->status() != QQuickView::Ready) throw std::runtime_error("the robots screen did not load");
        m_view->show();
        refresh();
    }
    // The cancellations the view model posts to the GUI thread run while the clock they wake is still here.
    ~Overview() {
        m_viewModel->clear();
        m_view.reset();
        m_adapter.reset();
        m_viewModel.reset();
        for (int round = 0; round < 200; ++round) QCoreApplication::processEvents();
    }

    // One GetRobots round trip on the I/O pool (the GUI thread waits without work), then the GUI thread
    // takes the new state and, when `changed`, draws the frame that follows.
    void refresh(bool changed = true) {
        boost::asio::co_spawn(m_link->io(), m_viewModel->getRobots(), boost::asio::use_future).get();
        if (changed)
            awaitFrame(*m_view);
        else
            settle();
    }

    QAbstractItemModel& cards() {
        return *qobject_cast<ui::KeyedListModel*>(qvariant_cast<QObject*>(m_adapter->lists().value("cards")));
    }

private:
    Shell m_shell;
    app::AppState m_appState;
    utility::ManualClock m_clock;
    std::unique_ptr<Link> m_link;
    std::shared_ptr<views::robots::RobotsViewModel> m_viewModel;
    std::unique_ptr<ui::RobotsAdapter> m_adapter;
    std::unique_ptr<QQuickView> m_view;
};

// The floor: a bare grid of 50 plain cards with as many texts, from a C++ model, one text (of the first ten
// cards) changed per update.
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
        awaitFrame(*m_view);
    }

    void refresh() {
        QStandardItem* item = m_model.item(m_turn++ % kChangingRobots);
        const QString battery =
            item->data(Qt::UserRole + 4).toString() == "Battery: 50%" ? "Battery: 49%" : "Battery: 50%";
        item->setData(battery, Qt::UserRole + 4);
        awaitFrame(*m_view);
    }

private:
    QTemporaryDir m_folder;
    QStandardItemModel m_model;
    std::unique_ptr<QQuickView> m_view;
    int m_turn = 0;
};

// The task queue of robot r1, its 51 sample tasks from one GetRobot reply; `countingDown` of them wait for
// their start. Only that first fetch goes to the server: the seconds measured hold the clock's ticks alone.
class TaskQueue {
public:
    TaskQueue(std::unique_ptr<Link> link, int countingDown) : m_link(std::move(link)) {
        std::vector<models::RobotTask> tasks = models::sample::getFakeRobotTasks();
        for (std::size_t i = 0; i < tasks.size(); ++i)
            tasks[i].canStartAt =
                static_cast<int>(i) < countingDown ? m_clock.now() + 1h : m_clock.now() - 1s;
        robotServer().setTasks(tasks);
        views::robot_tasks::RobotTasksViewModelOptions options;
        options.pollingInterval = 24h;
        m_viewModel = std::make_shared<views::robot_tasks::RobotTasksViewModel>(
            m_link->client, m_appState, resources::Resources::current(),
            utility::CoroutineContextProvider{ui::guiExecutor(), m_link->io()}, m_clock, options);
        m_viewModel->init(views::RobotTasksView{kTaskRobotId});
        m_adapter = std::make_unique<ui::RobotTasksAdapter>(m_viewModel);
        m_view = makeView();
        m_view->setInitialProperties({{"vm", QVariant::fromValue<QObject*>(m_adapter.get())}});
        m_view->setSource(QUrl("qrc:/qt/qml/Tallyvane/screens/RobotTasksView.qml"));
        if (m_view->status() != QQuickView::Ready) throw std::runtime_error("the task queue did not load");
        m_view->show();
        m_viewModel->onResume();
        // The first fetch: done once the tasks are in and the poll sleeps.
        const auto until = std::chrono::steady_clock::now() + 15s;
        while (m_viewModel->state().value().numTasks != static_cast<int>(tasks.size()) ||
               m_viewModel->state().value().refreshingData) {
            if (std::chrono::steady_clock::now() > until) throw std::runtime_error("the queue never came");
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(1ms);
        }
        settle();
    }
    // The cancellations the view model posts to the GUI thread run while the clock they wake is still here.
    ~TaskQueue() {
        m_viewModel->onPause();
        m_viewModel->clear();
        m_view.reset();
        m_adapter.reset();
        m_viewModel.reset();
        for (int round = 0; round < 200; ++round) QCoreApplication::processEvents();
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
    app::AppState m_appState;
    utility::ManualClock m_clock;
    std::unique_ptr<Link> m_link;
    std::shared_ptr<views::robot_tasks::RobotTasksViewModel> m_viewModel;
    std::unique_ptr<ui::RobotTasksAdapter> m_adapter;
    std::unique_ptr<QQuickView> m_view;
};

std::unique_ptr<Link> link() {
    return std::make_unique<Link>(robotServer());
}

void OverviewRefresh(benchmark::State& state) {
    Overview overview(link());
    for (auto _ : state) overview.refresh();
}
BENCHMARK(OverviewRefresh)->Unit(benchmark::kMillisecond);

void OverviewFloorRefresh(benchmark::State& state) {
    OverviewFloor floor;
    for (auto _ : state) floor.refresh();
}
BENCHMARK(OverviewFloorRefresh)->Unit(benchmark::kMillisecond);

void TaskQueueSecondWithCountdowns(benchmark::State& state) {
    TaskQueue queue(link(), 10);
    for (auto _ : state) queue.second();
}
BENCHMARK(TaskQueueSecondWithCountdowns)->Unit(benchmark::kMillisecond);

void TaskQueueSecondWithoutCountdowns(benchmark::State& state) {
    TaskQueue queue(link(), 0);
    for (auto _ : state) queue.second();
}
BENCHMARK(TaskQueueSecondWithoutCountdowns)->Unit(benchmark::kMillisecond);

std::string self;

// Starts this program in `mode` (with `extra` arguments) and returns the resident memory it reports.
long residentOf(const char* mode, std::vector<std::string> extra = {}) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string argument = std::string("--child=") + mode;
    std::vector<char*> arguments{self.data(), argument.data()};
    for (std::string& e : extra) arguments.push_back(e.data());
    arguments.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, arguments.data(), environ);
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

// A child: the overview or its floor after ten refreshes, its resident memory on stdout. The overview's
// child connects to this process's server (address, port and pinned certificate in its arguments), so
// the server's own memory is not counted.
int runChild(const std::string& mode, int argc, char** argv) {
    ui::AppShell::prepareProcess();
    QGuiApplication app(argc, argv);
    if (mode == "overview" && argc >= 5) {
        Overview overview(
            std::make_unique<Link>(argv[2], static_cast<std::uint16_t>(std::atoi(argv[3])), argv[4]));
        for (int i = 0; i < 10; ++i) overview.refresh();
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
        Overview screen(link());
        overview = bestThreadSecondsPerRun([&] { screen.refresh(); }, 20);
        robotServer().setChanging(false);
        SignalCount signalCount(screen.cards());
        for (int i = 0; i < 10; ++i) screen.refresh(false);
        unchangedSignals = signalCount.count;
        robotServer().setChanging(true);
    }
    {
        OverviewFloor bare;
        floor = bestThreadSecondsPerRun([&] { bare.refresh(); }, 20);
    }
    double countdowns = 0;
    double still = 0;
    {
        TaskQueue queue(link(), 10);
        countdowns = bestThreadSecondsPerRun([&] { queue.second(); }, 3);
    }
    {
        TaskQueue queue(link(), 0);
        still = bestThreadSecondsPerRun([&] { queue.second(); }, 3);
    }
    const fixtures::FakeRobotServer& server = robotServer().server();
    const long overviewKiB = residentOf(
        "overview", {server.address(), std::to_string(server.port()), robotServer().pin().string()});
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
