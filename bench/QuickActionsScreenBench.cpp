// The quick-actions screen from a cold start to its first frame, offscreen on the software renderer at
// 800x600, and the resident memory at that moment: the real page (14 tiles, 7 filter pills) over its adapter
// and view model with in-memory services, beside the floor, a bare ListView of 21 plain rows in the same
// window. Every sample is a fresh process (this program started again in a child mode), the two modes taken
// in turns; the goal is the screen within 1.5x of the floor in both.

#include "core/app/AppState.h"
#include "core/resources/Resources.h"
#include "core/robotlink/PollPendingTasksService.h"
#include "core/utility/SystemClock.h"
#include "core/views/Navigator.h"
#include "core/views/quick_actions/QuickActionsViewModel.h"
#include "tests/fakes/FakeMultiRobotComsClient.h"
#include "tests/fakes/FakeUtilityService.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/QuickActionsAdapter.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/FontFiles.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QUrl>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The program plays two roles, picked by its first argument. As the parent it runs the registered
// benchmarks and then its own interleaved rounds, and each sample starts this executable again
// with a pipe as the child's standard output. As a child it builds one window, prints its resident
// memory when the first frame is swapped, and quits. The arrival of that single line ends the
// timing and its content is the memory figure, so nothing else may reach standard output earlier
// in a child.
extern char** environ;

namespace {

using namespace tallyvane;

// Skips the six characters of "VmRSS:" and lets stol pass over the blanks and stop at the unit:
// "VmRSS:   51200 kB" gives 51200. Returns -1 if no such line is found.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Has to be connected before the window is shown, so that the first swap is not missed. The
// connection fires once, so later frames print nothing.
void reportOnFirstFrame(QQuickWindow* window) {
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            std::printf("%ld\n", residentKiB());
            // Standard output is a pipe here and therefore buffered. Without the flush the line
            // would leave only at process exit, and the parent would time the teardown too.
            std::fflush(stdout);
            QCoreApplication::exit(0);
        },
        Qt::SingleShotConnection);
}

// Haptics nobody feels.
class NoHaptics final : public platform::ReorderHapticFeedback {
public:
    void performHapticFeedback(platform::ReorderHapticFeedbackType) override {}
};

int runScreen(int argc, char** argv) {
    ui::AppShell::prepareProcess();
    QGuiApplication app(argc, argv);
    // As the app starts.
    std::jthread fonts = ui::readFontsInBackground();
    views::Navigator navigator({}, nullptr);
    ui::AppShell shell(navigator, resources::Resources::current());
    app::AppState appState;
    fakes::FakeUtilityService utilityService;
    fakes::FakeMultiRobotComsClient client;
    NoHaptics haptics;
    robotlink::PollPendingTasksService poller(client, appState, resources::Resources::current(),
                                              ui::guiExecutor(), utility::SystemClock::instance());
    auto viewModel = std::make_shared<views::quick_actions::QuickActionsViewModel>(
        views::QuickActionsView{}, utilityService, client, poller, appState, resources::Resources::current(),
        haptics, ui::guiExecutor(), utility::SystemClock::instance());
    {
        // The inner block ends the view first and then the adapter, so both are gone before the
        // view model is cleared below.
        ui::QuickActionsAdapter adapter(viewModel);
        // In the app's own engine, as the app draws its screens.
        QQuickView view(&shell.engine(), nullptr);
        view.resize(800, 600);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setInitialProperties({{"vm", QVariant::fromValue<QObject*>(&adapter)}});
        view.setSource(QUrl("qrc:/qt/qml/Tallyvane/screens/QuickActionsView.qml"));
        // Leaving without a printed line closes the pipe, which the parent's sample() turns into
        // an exception.
        if (view.status() != QQuickView::Ready) return 1;
        reportOnFirstFrame(&view);
        // The tiles are built on the first turn of the loop: the window shows once all 14 are in the state.
        auto showWhenTiled = [&adapter, &view] {
            // The state can change again after the window is up, hence the visibility check. The
            // count must match the page's tiles: with any other number the window stays hidden and
            // no frame is reported.
            if (!view.isVisible() && adapter.state().value("quickActionItems").toList().size() == 14)
                view.show();
        };
        QObject::connect(&adapter, &ui::ViewModelAdapter::stateChanged, &view, showWhenTiled);
        // Covers tiles that were already in the state before the connection was made, for which no
        // further signal need come.
        showWhenTiled();
        QGuiApplication::exec();
    }
    viewModel->clear();
    return 0;
}

int runFloor(int argc, char** argv) {
    ui::AppShell::prepareProcess();
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.resize(800, 600);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(view.engine());
    component.setData(R"qml(
        import QtQuick
        ListView {
            model: 21
            delegate: Rectangle {
                required property int index
                width: ListView.view.width
                height: 48
                color: index % 2 ? "#FFFFFF" : "#F3EDF7"
                Text { anchors.centerIn: parent; text: "Row " + parent.index }
            }
        })qml",
                      QUrl());
    QObject* root = component.create();
    if (!root) return 1;
    // The view owns the list from here.
    view.setContent(QUrl(), &component, root);
    reportOnFirstFrame(&view);
    view.show();
    return QGuiApplication::exec();
}

// Path of this executable, set in main before the first sample. It is not const because
// posix_spawn takes its arguments as mutable char pointers.
std::string self;

// Runs one child in the given mode, stores the seconds from just before the spawn to its first
// output in `elapsed`, and returns the KiB it printed. Throws if the pipe, the spawn or the read
// yields nothing.
long sample(const char* mode, std::chrono::duration<double>& elapsed) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string argument = std::string("--child=") + mode;
    char* arguments[] = {self.data(), argument.data(), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its own write end. Otherwise a child that dies silently would never
    // produce an end of file, and the read below would block forever.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("could not start the child");
    }
    char buffer[64] = {};
    // One byte is held back so that the zero-filled buffer stays terminated for atol.
    ssize_t read = ::read(out[0], buffer, sizeof buffer - 1);
    // Taken before waitpid, so the child's shutdown is not part of the figure.
    elapsed = std::chrono::steady_clock::now() - start;
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (read <= 0) throw std::runtime_error(std::string("no first frame from ") + mode);
    return std::atol(buffer);
}

// The time is set by hand from each sample, while the memory counter keeps only the last
// iteration's value.
void firstFrame(benchmark::State& state, const char* mode) {
    long rss = 0;
    for (auto _ : state) {
        std::chrono::duration<double> elapsed{};
        rss = sample(mode, elapsed);
        state.SetIterationTime(elapsed.count());
    }
    state.counters["rss_kib"] = static_cast<double>(rss);
}

// The best of interleaved rounds, each mode once per round, so both see the same machine load.
void printRatios() {
    // The times start far above any real sample, so the first round replaces them. For memory, 0
    // means no sample yet.
    double floorTime = 1e9;
    double screenTime = 1e9;
    long floorRss = 0;
    long screenRss = 0;
    for (int round = 0; round < 8; ++round) {
        std::chrono::duration<double> elapsed{};
        const long fr = sample("floor", elapsed);
        floorTime = std::min(floorTime, elapsed.count());
        floorRss = floorRss == 0 ? fr : std::min(floorRss, fr);
        const long sr = sample("screen", elapsed);
        screenTime = std::min(screenTime, elapsed.count());
        screenRss = screenRss == 0 ? sr : std::min(screenRss, sr);
    }
    std::printf("first frame: screen %.1f ms, floor %.1f ms; resident: screen %ld KiB, floor %ld KiB\n",
                screenTime * 1000, floorTime * 1000, screenRss, floorRss);
    // Below 1 the screen is faster than the floor: 300 ms against 240 ms gives 1.250, which meets
    // the goal.
    std::printf("ratio quick_actions_first_frame %.3f (goal: at most 1.5)\n", screenTime / floorTime);
    std::printf("ratio quick_actions_resident_memory %.3f (goal: at most 1.5)\n",
                static_cast<double>(screenRss) / static_cast<double>(floorRss));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]).rfind("--child=", 0) == 0) {
        // Both variables must be set before QGuiApplication is constructed, since Qt picks its
        // platform plugin there.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QT_QUICK_BACKEND", "software", 1);
        // Eight is the length of "--child=", so "--child=screen" leaves "screen". Any other mode
        // runs the floor.
        std::string mode = std::string(argv[1]).substr(8);
        return mode == "screen" ? runScreen(argc, argv) : runFloor(argc, argv);
    }
    // Stays in place as a fallback if readlink fails.
    self = "/proc/self/exe";
    char path[4096] = {};
    if (ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1); length > 0)
        self.assign(path, length);
    // The iteration count is fixed because each iteration starts a whole process; otherwise the
    // library would choose the number itself.
    benchmark::RegisterBenchmark("FirstFrame/Floor", firstFrame, "floor")
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark("FirstFrame/QuickActionsScreen", firstFrame, "screen")
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    return 0;
}
