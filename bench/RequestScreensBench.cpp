// The pending-requests screen with 1,000 requests (the sample requests, repeated), offscreen on the software
// renderer at 800x600 and at 1920x1080: a fresh process from its start to the first frame of the real page
// over its adapter and view model, and its resident memory then, beside the floor, a bare ListView of 1,000
// plain two-label rows from a C++ model in the same window; the two taken in turns. Goal: within 1.5x of the
// floor in both, at both sizes. Then one poll that changes one request: the GUI thread's time from the poll's
// report to the next frame, beside the floor's one changed row, and how many rows it rebuilt (goal: that
// one).

#include "core/app/AppState.h"
#include "core/models/sample/SampleData.h"
#include "core/resources/Resources.h"
#include "core/utility/ManualClock.h"
#include "core/views/Navigator.h"
#include "core/views/pending_tasks/PendingTasksViewModel.h"
#include "tests/fakes/FakeMultiRobotComsClient.h"
#include "tests/fakes/FakePollPendingTasksService.h"
#include "tests/fixtures/FakePermissions.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/PendingTasksAdapter.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/FontFiles.h"

#include <benchmark/benchmark.h>

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace tallyvane;

constexpr int kRequests = 1000;
constexpr int kPolls = 30;

struct Size {
    const char* name;
    int width;
    int height;
};
constexpr Size kSizes[] = {{"800x600", 800, 600}, {"1920x1080", 1920, 1080}};

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Runs Qt's loop until the window has swapped a frame after `change` ran; the GUI thread's seconds for that.
double secondsToNextFrame(QQuickWindow& window, const std::function<void()>& change) {
    bool swapped = false;
    auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    QElapsedTimer timer;
    timer.start();
    change();
    while (!swapped) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
    QObject::disconnect(connection);
    return seconds;
}

// Lets the window settle: a few frames in a row with nothing left to do.
void settle(QQuickWindow& window) {
    for (int i = 0; i < 5; ++i) {
        window.update();
        secondsToNextFrame(window, [] {});
    }
}

// What a poll did to the shown list: rows the model reported changed, inserted or removed, and delegates
// made anew (a reset counts every row).
struct RowCount {
    explicit RowCount(QAbstractItemModel& model) {
        auto add = [this](const QModelIndex&, int first, int last) { rows += last - first + 1; };
        connections = {
            QObject::connect(&model, &QAbstractItemModel::dataChanged,
                             [this](const QModelIndex& from, const QModelIndex& to) {
                                 rows += to.row() - from.row() + 1;
                             }),
            QObject::connect(&model, &QAbstractItemModel::rowsInserted, add),
            QObject::connect(&model, &QAbstractItemModel::rowsRemoved, add),
            QObject::connect(&model, &QAbstractItemModel::modelReset,
                             [this, &model] { rows += model.rowCount(); }),
        };
    }
    ~RowCount() {
        for (const auto& connection : connections) QObject::disconnect(connection);
    }
    int rows = 0;
    std::vector<QMetaObject::Connection> connections;
};

// Marks the list's delegates, so that a poll's new ones can be told from the ones it kept.
void markDelegates(QQuickItem* list) {
    auto* content = list->property("contentItem").value<QQuickItem*>();
    for (QQuickItem* delegate : content->childItems()) delegate->setProperty("seenBefore", true);
}
int newDelegates(QQuickItem* list) {
    auto* content = list->property("contentItem").value<QQuickItem*>();
    int made = 0;
    for (QQuickItem* delegate : content->childItems()) made += !delegate->property("seenBefore").toBool();
    return made;
}

void reportFirstFrame(QQuickWindow& window, bool exitAfter) {
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [exitAfter] {
            std::printf("%ld\n", residentKiB());
            std::fflush(stdout);
            if (exitAfter) QCoreApplication::exit(0);
        },
        Qt::SingleShotConnection);
}

// The sample requests, repeated to `count`, each with its own id and time.
std::vector<models::PendingTask> manyRequests(int count) {
    const auto samples = models::sample::getFakePendingTasks();
    std::vector<models::PendingTask> requests;
    requests.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        models::PendingTask request = samples[static_cast<std::size_t>(i) % samples.size()];
        request.id = "request-" + std::to_string(i);
        request.createdAt -= std::chrono::minutes(i);
        request.acknowledged = i % 7 == 0;
        requests.push_back(std::move(request));
    }
    return requests;
}

// The real page over its adapter and view model; with `polls`, the window stays after the first frame for
// the one-change polls, whose figures it prints.
int runScreen(int argc, char** argv, Size size, bool polls) {
    ui::AppShell::prepareProcess();
    QGuiApplication app(argc, argv);
    // As the app starts.
    std::jthread fonts = ui::readFontsInBackground();
    views::Navigator navigator({}, nullptr);
    ui::AppShell shell(navigator, resources::Resources::current());
    app::AppState appState;
    utility::ManualClock clock;
    fakes::FakeMultiRobotComsClient client;
    fakes::FakePollPendingTasksService poller;
    fixtures::FakeNotificationPermission notifications;
    appState.pendingTasks.setValue(manyRequests(kRequests));
    auto viewModel = std::make_shared<views::pending_tasks::PendingTasksViewModel>(
        client, poller, appState, notifications, ui::guiExecutor(), clock);
    int result = 0;
    {
        ui::PendingTasksAdapter adapter(viewModel);
        // In the app's own engine, as the app draws its screens.
        QQuickView view(&shell.engine(), nullptr);
        view.resize(size.width, size.height);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setInitialProperties({{"vm", QVariant::fromValue<QObject*>(&adapter)}});
        view.setSource(QUrl("qrc:/qt/qml/Tallyvane/screens/PendingTasksView.qml"));
        if (view.status() != QQuickView::Ready) return 1;
        reportFirstFrame(view, !polls);
        view.show();
        if (!polls) {
            result = QGuiApplication::exec();
        } else {
            settle(view);
            auto* list = view.rootObject()->findChild<QQuickItem*>("pendingTasksList");
            auto* rows = adapter.lists().value("rows").value<QAbstractItemModel*>();
            if (!list || !rows) return 1;
            double best = 1e9;
            int mostRows = 0;
            int mostDelegates = 0;
            for (int poll = 0; poll < kPolls; ++poll) {
                // The poll's answer: one of the shown requests changes, acknowledged or no longer.
                std::vector<models::PendingTask> answer = appState.pendingTasks.value();
                models::PendingTask& changed = answer[static_cast<std::size_t>(poll % 3)];
                changed.acknowledged = !changed.acknowledged;
                markDelegates(list);
                RowCount count(*rows);
                const double seconds = secondsToNextFrame(view, [&] {
                    poller.reportFetching(true);
                    appState.pendingTasks.setValue(std::move(answer));
                    poller.reportFetching(false);
                });
                // The spinner's fade and the rows' update may take more than one frame: let them finish
                // before the next poll, outside the measured time.
                settle(view);
                best = std::min(best, seconds);
                mostRows = std::max(mostRows, count.rows);
                mostDelegates = std::max(mostDelegates, newDelegates(list));
            }
            std::printf("poll %.3f %d %d\n", best * 1e3, mostRows, mostDelegates);
            std::fflush(stdout);
        }
    }
    viewModel->clear();
    return result;
}

// Two plain texts per row.
class PlainRows final : public QAbstractListModel {
public:
    explicit PlainRows(int count) {
        for (int i = 0; i < count; ++i)
            m_rows.push_back(
                {QStringLiteral("Request %1").arg(i), QStringLiteral("%1:00 PM").arg(i % 12 + 1)});
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const auto& row = m_rows.at(static_cast<std::size_t>(index.row()));
        return role == kTitle ? row.first : row.second;
    }
    QHash<int, QByteArray> roleNames() const override { return {{kTitle, "title"}, {kSubtitle, "subtitle"}}; }
    void change(int row) {
        m_rows[static_cast<std::size_t>(row)].second += QStringLiteral(".");
        Q_EMIT dataChanged(index(row), index(row));
    }

private:
    static constexpr int kTitle = Qt::UserRole + 1;
    static constexpr int kSubtitle = Qt::UserRole + 2;
    std::vector<std::pair<QString, QString>> m_rows;
};

int runFloor(int argc, char** argv, Size size, bool polls) {
    ui::AppShell::prepareProcess();
    QGuiApplication app(argc, argv);
    PlainRows model(kRequests);
    QQuickView view;
    view.resize(size.width, size.height);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setInitialProperties({{"rows", QVariant::fromValue<QObject*>(&model)}});
    QQmlComponent component(view.engine());
    component.setData(R"qml(
        import QtQuick
        ListView {
            required property var rows
            model: rows
            delegate: Column {
                required property string title
                required property string subtitle
                width: ListView.view.width
                Text { text: parent.title }
                Text { text: parent.subtitle }
            }
        })qml",
                      QUrl());
    QObject* root = component.createWithInitialProperties({{"rows", QVariant::fromValue<QObject*>(&model)}});
    if (!root) return 1;
    // The view owns the list from here.
    view.setContent(QUrl(), &component, root);
    reportFirstFrame(view, !polls);
    view.show();
    if (!polls) return QGuiApplication::exec();
    settle(view);
    double best = 1e9;
    for (int poll = 0; poll < kPolls; ++poll) {
        best = std::min(best, secondsToNextFrame(view, [&] { model.change(poll % 3); }));
        settle(view);
    }
    std::printf("poll %.3f 1 0\n", best * 1e3);
    std::fflush(stdout);
    return 0;
}

std::string g_self;

// Starts this program in a child mode and hands back what it printed; `firstLine` is when its first line
// came, counted from the start.
std::string runChild(const std::string& mode, const Size& size, std::chrono::duration<double>* firstLine) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string argument = "--child=" + mode;
    std::string sizeArgument = std::string("--size=") + size.name;
    char* arguments[] = {g_self.data(), argument.data(), sizeArgument.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, g_self.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("could not start the child");
    }
    std::string printed;
    char buffer[256];
    for (;;) {
        const ssize_t read = ::read(out[0], buffer, sizeof buffer);
        if (read <= 0) break;
        if (printed.empty() && firstLine) *firstLine = std::chrono::steady_clock::now() - start;
        printed.append(buffer, static_cast<std::size_t>(read));
        if (firstLine) break;
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (printed.empty()) throw std::runtime_error("nothing from the child " + mode);
    return printed;
}

struct Start {
    double seconds = 0;
    long rss = 0;
};
Start startOnce(const std::string& mode, const Size& size) {
    std::chrono::duration<double> elapsed{};
    const std::string printed = runChild(mode, size, &elapsed);
    return {elapsed.count(), std::atol(printed.c_str())};
}

void firstFrame(benchmark::State& state, const char* mode, Size size) {
    long rss = 0;
    for (auto _ : state) {
        const Start sample = startOnce(mode, size);
        rss = sample.rss;
        state.SetIterationTime(sample.seconds);
    }
    state.counters["rss_kib"] = static_cast<double>(rss);
}

struct Poll {
    double ms = 0;
    int rows = 0;
    int delegates = 0;
};
Poll pollOnce(const std::string& mode, const Size& size) {
    const std::string printed = runChild(mode, size, nullptr);
    const auto at = printed.find("poll ");
    if (at == std::string::npos) throw std::runtime_error("no poll figures from " + mode);
    Poll poll;
    if (std::sscanf(printed.c_str() + at, "poll %lf %d %d", &poll.ms, &poll.rows, &poll.delegates) != 3)
        throw std::runtime_error("unreadable poll figures from " + mode);
    return poll;
}

// The best of interleaved rounds, each mode once per round, so both see the same machine load; the least
// resident memory of them.
void printRatios() {
    for (const Size& size : kSizes) {
        Start floor{1e9, 0};
        Start screen{1e9, 0};
        for (int round = 0; round < 6; ++round) {
            const Start f = startOnce("floor", size);
            const Start s = startOnce("screen", size);
            floor.seconds = std::min(floor.seconds, f.seconds);
            screen.seconds = std::min(screen.seconds, s.seconds);
            floor.rss = floor.rss == 0 ? f.rss : std::min(floor.rss, f.rss);
            screen.rss = screen.rss == 0 ? s.rss : std::min(screen.rss, s.rss);
        }
        std::printf(
            "%s: first frame: screen %.1f ms, floor %.1f ms; resident: screen %ld KiB, floor %ld KiB\n",
            size.name, screen.seconds * 1e3, floor.seconds * 1e3, screen.rss, floor.rss);
        std::printf("ratio pending_tasks_first_frame_%s %.3f (goal: at most 1.5)\n", size.name,
                    screen.seconds / floor.seconds);
        std::printf("ratio pending_tasks_resident_memory_%s %.3f (goal: at most 1.5)\n", size.name,
                    static_cast<double>(screen.rss) / static_cast<double>(floor.rss));
    }
    const Poll floorPoll = pollOnce("floor-poll", kSizes[0]);
    const Poll screenPoll = pollOnce("screen-poll", kSizes[0]);
    std::printf(
        "one-change poll at %s: screen %.3f ms to the next frame (%d rows changed, %d delegates made), "
        "floor's one changed row %.3f ms\n",
        kSizes[0].name, screenPoll.ms, screenPoll.rows, screenPoll.delegates, floorPoll.ms);
    std::printf("ratio pending_tasks_poll_rows_rebuilt %d (goal: at most 1)\n",
                screenPoll.rows + screenPoll.delegates);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]).rfind("--child=", 0) == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QT_QUICK_BACKEND", "software", 1);
        const std::string mode = std::string(argv[1]).substr(8);
        const std::string sizeName = std::string(argv[2]).substr(7);
        const auto size = std::find_if(std::begin(kSizes), std::end(kSizes),
                                       [&sizeName](const Size& s) { return sizeName == s.name; });
        if (size == std::end(kSizes)) return 2;
        if (mode == "screen" || mode == "screen-poll")
            return runScreen(argc, argv, *size, mode == "screen-poll");
        return runFloor(argc, argv, *size, mode == "floor-poll");
    }
    g_self = "/proc/self/exe";
    char path[4096] = {};
    if (ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1); length > 0)
        g_self.assign(path, static_cast<std::size_t>(length));
    for (const Size& size : kSizes) {
        for (const char* mode : {"floor", "screen"}) {
            benchmark::RegisterBenchmark((std::string("FirstFrame/") + mode + "/" + size.name).c_str(),
                                         firstFrame, mode, size)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    return 0;
}
