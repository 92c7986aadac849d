// Cold start to the first rendered frame, offscreen, and the resident memory at that moment: the app shell on
// its start screen beside the floor, a bare QQmlApplicationEngine showing one empty ApplicationWindow. Every
// sample is a fresh process (this program started again in a child mode), timed from the start of the child
// to its report of the first frame; the goal is the shell within 1.5x of the floor in both.

#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "core/views/onboarding/OnboardingViewModel.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/shell/AppShell.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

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

extern char** environ;

namespace {

using namespace tallyvane;

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Reports the resident memory on the first frame and leaves.
void reportOnFirstFrame(QQuickWindow* window) {
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            std::printf("%ld\n", residentKiB());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        },
        Qt::SingleShotConnection);
}

int runShell(int argc, char** argv) {
    ui::AppShell::prepareProcess();
    QGuiApplication app(argc, argv);
    views::Navigator navigator(
        [](const views::Route& route) -> std::shared_ptr<views::ViewModelWithLifecycle> {
            if (std::holds_alternative<views::OnboardingView>(route))
                return std::make_shared<views::onboarding::OnboardingViewModel>(ui::guiExecutor());
            return nullptr;
        },
        nullptr);
    ui::AppShell shell(navigator, resources::Resources::current());
    if (!shell.load()) return 1;
    reportOnFirstFrame(shell.window());
    return QGuiApplication::exec();
}

int runFloor(int argc, char** argv) {
    ui::AppShell::prepareProcess();
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick.Controls\nApplicationWindow { visible: true; width: 480; height: 800 }");
    if (engine.rootObjects().isEmpty()) return 1;
    reportOnFirstFrame(qobject_cast<QQuickWindow*>(engine.rootObjects().first()));
    return QGuiApplication::exec();
}

std::string self;

// Starts this program in `mode` and returns the resident memory it reports; `elapsed` is the time from the
// start to the report.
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
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("could not start the child");
    }
    char buffer[64] = {};
    ssize_t read = ::read(out[0], buffer, sizeof buffer - 1);
    elapsed = std::chrono::steady_clock::now() - start;
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (read <= 0) throw std::runtime_error(std::string("no first frame from ") + mode);
    return std::atol(buffer);
}

void coldStart(benchmark::State& state, const char* mode) {
    long rss = 0;
    for (auto _ : state) {
        std::chrono::duration<double> elapsed{};
        rss = sample(mode, elapsed);
        state.SetIterationTime(elapsed.count());
    }
    state.counters["rss_kib"] = static_cast<double>(rss);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]).rfind("--child=", 0) == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::string mode = std::string(argv[1]).substr(8);
        return mode == "shell" ? runShell(argc, argv) : runFloor(argc, argv);
    }
    self = "/proc/self/exe";
    char path[4096] = {};
    if (ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1); length > 0)
        self.assign(path, length);
    benchmark::RegisterBenchmark("ColdStartToFirstFrame/Floor", coldStart, "floor")
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark("ColdStartToFirstFrame/AppShell", coldStart, "shell")
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
