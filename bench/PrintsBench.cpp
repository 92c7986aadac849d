// The prints tab with 1,000 prints of the current connection in a real SQLite history. One tick's work (the
// history read and decoded, split into the two lists, the cards built, the state published and the keyed list
// model diffed) beside the bare SQLite select of the same rows, measured in the same run; goal: the tick
// within 3x of the select (and far under its 1000 ms period). The tick of the goal is the usual one, over the
// history it read a second before; a tick after a print was stored is shown beside it. Then the screen: a
// fresh process from its start to the first frame of the prints tab showing those prints, and its resident
// memory then, beside a floor process showing 1,000 plain rows in a bare ListView; goal: within 1.5x of the
// floor in both.

#include "bench/BenchSupport.h"
#include "core/app/AppState.h"
#include "core/crypto/KeyStore.h"
#include "core/models/sample/SampleData.h"
#include "core/platform/ButtonActions.h"
#include "core/resources/Resources.h"
#include "core/storage/DataStoreRepository.h"
#include "core/storage/OldPrintTaskRepository.h"
#include "core/storage/PreferenceFile.h"
#include "core/storage/RoomDB.h"
#include "core/utility/EditCopy.h"
#include "core/utility/IoPool.h"
#include "core/utility/ManualClock.h"
#include "core/views/Navigator.h"
#include "core/views/print_tasks/PrintTaskRows.h"
#include "core/views/print_tasks/PrintTasksViewModel.h"
#include "tests/fakes/FakeMultiRobotComsClient.h"
#include "tests/fakes/FakePrinterService.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/KeyedListModel.h"
#include "ui/bridge/PrintTasksAdapter.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/FontFiles.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QUrl>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace tallyvane {
namespace {

constexpr int kPrints = 1000;
const std::string kServiceName = "Venue Server";
const std::string kOrganization = "org-1";

std::filesystem::path g_folder;

template <class T>
T await(utility::Executor executor, utility::Awaitable<T> work) {
    return boost::asio::co_spawn(executor, std::move(work), boost::asio::use_future).get();
}

models::UserSettings venueSettings() {
    const models::RobotServerConnectionConfig venue{
        .serviceName = kServiceName, .password = "s3cret", .name = "Venue", .organizationId = kOrganization};
    models::UserSettings settings;
    settings.robotServerConnectionConfigs = {venue};
    settings.currentRobotServerConnectionConfig = venue;
    return settings;
}

// 1,000 prints of the venue, a fifth of them from the cloud, written once into DB.db of the folder.
void fillHistory(const std::filesystem::path& folder) {
    utility::IoPool pool{1};
    storage::RoomDB db{folder / "DB.db"};
    storage::OldPrintTaskRepository history{db.oldPrintTaskDAO(), pool.executor()};
    const auto samples = models::sample::getFakePrintTasks();
    for (int i = 0; i < kPrints; ++i) {
        models::PrintTask task = samples[static_cast<std::size_t>(i) % samples.size()];
        task.id = 1'000'000 + i;
        task.requestNumber = i % 300 + 1;
        task.createdAt -= std::chrono::seconds(i);
        task.robotServiceName = kServiceName;
        task.organizationId = kOrganization;
        if (i % 5 == 0)
            task.remotePrintId = "remote-" + std::to_string(i);
        else
            task.remotePrintId.reset();
        await(pool.executor(), history.upsert(task));
    }
}

// The bare SQLite select of the same rows, every column read.
std::size_t bareSelect(sqlite3* db) {
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT * FROM OldPrintTaskEntity WHERE ((? IS NOT NULL AND organizationId = ?) OR "
        "(? IS NOT NULL AND robotServiceName = ?)) ORDER BY createdAt DESC, requestNumber DESC",
        -1, &query, nullptr);
    sqlite3_bind_text(query, 1, kOrganization.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(query, 2, kOrganization.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(query, 3, kServiceName.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(query, 4, kServiceName.c_str(), -1, SQLITE_STATIC);
    std::size_t bytes = 0;
    while (sqlite3_step(query) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(query);
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(query, c) == SQLITE_TEXT)
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(query, c));
            else
                bytes += static_cast<std::size_t>(sqlite3_column_int64(query, c) & 1);
        }
    }
    sqlite3_finalize(query);
    return bytes;
}

// What one tick of the prints tab does with the history, the way the view model does it.
struct Tick {
    Tick() : db(g_folder / "DB.db"), history(db.oldPrintTaskDAO(), pool.executor()) {
        lists.oldRows.setRecords(std::vector<views::print_tasks::PrintTaskRow>{},
                                 [](const views::print_tasks::PrintTaskRow& r) { return r.printTaskId; });
        lists.remoteRows.setRecords(std::vector<views::print_tasks::PrintTaskRow>{},
                                    [](const views::print_tasks::PrintTaskRow& r) { return r.printTaskId; });
    }

    void run() {
        using views::print_tasks::PrintTasksState;
        std::vector<models::PrintTask> all =
            await(pool.executor(), history.getAll(kOrganization, kServiceName));
        Shown read;
        for (auto& task : all) (task.remotePrintId ? read.remote : read.old).push_back(std::move(task));
        read.oldRows = views::print_tasks::printTaskRows(read.old, false, settings, strings);
        read.remoteRows = views::print_tasks::printTaskRows(read.remote, true, settings, strings);
        // The lists last shown were read again: nothing is published, so the adapter has nothing to diff.
        if (read == shown) return;
        utility::editCopy(state, [&](PrintTasksState& s) {
            s.oldPrintTasks = read.old;
            s.remotePrints = read.remote;
            s.oldRows = read.oldRows;
            s.remoteRows = read.remoteRows;
        });
        shown = std::move(read);
        // The adapter's side: the published state as its subscribers are handed it (shared, not copied), and
        // the keyed models diffed against it.
        const auto published = state.snapshot();
        auto key = [](const views::print_tasks::PrintTaskRow& r) -> const std::string& {
            return r.printTaskId;
        };
        lists.oldRows.setRecords(published->oldRows.items(), key);
        lists.remoteRows.setRecords(published->remoteRows.items(), key);
    }

    // A print more in the history, stored outside the timed part: the next tick reads, decodes and
    // publishes a changed history.
    void storeAnother() {
        models::PrintTask task = models::sample::getFakePrintTasks().front();
        task.id = 2'000'000 + ++stored;
        task.robotServiceName = kServiceName;
        task.organizationId = kOrganization;
        await(pool.executor(), history.upsert(task));
    }

    struct Shown {
        std::vector<models::PrintTask> old;
        std::vector<models::PrintTask> remote;
        std::vector<views::print_tasks::PrintTaskRow> oldRows;
        std::vector<views::print_tasks::PrintTaskRow> remoteRows;
        bool operator==(const Shown&) const = default;
    };

    utility::IoPool pool{1};
    storage::RoomDB db;
    storage::OldPrintTaskRepository history;
    const models::UserSettings settings = venueSettings();
    resources::Resources& strings = resources::Resources::current();
    utility::ObservableValue<views::print_tasks::PrintTasksState> state;
    std::optional<Shown> shown;
    int stored = 0;
    struct {
        ui::KeyedListModel oldRows;
        ui::KeyedListModel remoteRows;
    } lists;
};

void BareSelect(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((g_folder / "DB.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(bareSelect(db));
    sqlite3_close(db);
}

void PrintsTick(benchmark::State& state) {
    Tick tick;
    for (auto _ : state) tick.run();
}

void PrintsTickAfterAChange(benchmark::State& state) {
    Tick tick;
    for (auto _ : state) {
        state.PauseTiming();
        tick.storeAnother();
        state.ResumeTiming();
        tick.run();
    }
}

// The screen in a child process: the prints tab resumed over the filled history; prints the resident memory
// on the first frame that shows the prints.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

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

class NoOpener : public platform::IUrlOpener {
public:
    bool canOpenUrl(const std::string&) const override { return false; }
    void openUrl(const std::string&) override {}
};

int runScreen(int argc, char** argv, const std::filesystem::path& folder) {
    ui::AppShell::prepareProcess();
    QGuiApplication app(argc, argv);
    // As the app starts.
    std::jthread fonts = ui::readFontsInBackground();
    views::Navigator navigator({}, nullptr);
    ui::AppShell shell(navigator, resources::Resources::current());
    utility::IoPool pool{2};
    utility::ManualClock clock;
    tallyvane::app::AppState appState;
    appState.setUserSettings(venueSettings());
    crypto::KeyStore keyStore{folder / "keys" / "secret_encryption_key"};
    storage::PreferenceFile preferences{[folder] { return folder / "settings.preferences_pb"; }};
    storage::DataStoreRepository dataStore{preferences, keyStore, pool.executor()};
    storage::RoomDB db{folder / "DB.db"};
    storage::OldPrintTaskRepository history{db.oldPrintTaskDAO(), pool.executor()};
    fakes::FakeMultiRobotComsClient robotClient;
    fakes::FakePrinterService printer;
    NoOpener opener;
    platform::ButtonActions buttons{opener, {}};
    auto viewModel = std::make_shared<views::print_tasks::PrintTasksViewModel>(
        history, robotClient, printer, dataStore, appState, buttons, resources::Resources::current(), nullptr,
        utility::CoroutineContextProvider{ui::guiExecutor(), pool.executor()}, clock);
    ui::PrintTasksAdapter adapter(viewModel);
    // As the app opens the tab: the page loads while the history is read on the I/O pool.
    viewModel->onResume();
    // In the app's own engine, as the app draws its screens.
    QQuickView view(&shell.engine(), nullptr);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(480, 800);
    view.setInitialProperties({{"vm", QVariant::fromValue<QObject*>(&adapter)}});
    view.setSource(QUrl("qrc:/qt/qml/Tallyvane/screens/PrintTasksView.qml"));
    if (view.status() != QQuickView::Ready) return 1;
    // The first frame that shows the prints: the lists' models hold them when it is drawn.
    auto shownRows = [&adapter] {
        int rows = 0;
        for (const char* list : {"oldRows", "remoteRows"})
            if (auto* model =
                    qobject_cast<QAbstractItemModel*>(adapter.lists().value(list).value<QObject*>()))
                rows += model->rowCount();
        return rows;
    };
    // A frame drawn before the history is read shows none; the rows arriving make the page draw again.
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [shownRows] {
        if (shownRows() < kPrints) return;
        std::printf("%ld\n", residentKiB());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    view.show();
    const int result = QGuiApplication::exec();
    viewModel->onPause();
    viewModel->clear();
    pool.stop();
    return result;
}

int runFloor(int argc, char** argv, const std::filesystem::path& folder) {
    ui::AppShell::prepareProcess();
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(480, 800);
    view.setSource(QUrl::fromLocalFile(QString::fromStdString((folder / "Floor.qml").string())));
    if (view.status() != QQuickView::Ready) return 1;
    reportOnFirstFrame(&view);
    view.show();
    return QGuiApplication::exec();
}

// The floor's page: 1,000 plain rows in a bare ListView.
void writeFloorPage(const std::filesystem::path& folder) {
    std::ofstream page(folder / "Floor.qml");
    page << "import QtQuick\nListView { model: " << kPrints
         << "; delegate: Text { required property int index; width: 480; height: 40; text: \"Print \" + "
            "index } }\n";
}

std::string g_self;

long sample(const char* mode, std::chrono::duration<double>& elapsed) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string argument = std::string("--child=") + mode;
    std::string folder = "--folder=" + g_folder.string();
    char* arguments[] = {g_self.data(), argument.data(), folder.data(), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int spawned = posix_spawn(&child, g_self.c_str(), &actions, nullptr, arguments, environ);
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

struct ScreenSample {
    double seconds = 1e9;
    long rss = 0;
};

// The best time of `rounds` fresh processes, and the resident memory of the last.
ScreenSample bestOf(const char* mode, int rounds) {
    ScreenSample best;
    for (int i = 0; i < rounds; ++i) {
        std::chrono::duration<double> elapsed{};
        best.rss = sample(mode, elapsed);
        best.seconds = std::min(best.seconds, elapsed.count());
    }
    return best;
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

void printRatio() {
    sqlite3* db = nullptr;
    sqlite3_open_v2((g_folder / "DB.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    Tick tick;
    // Interleaved rounds, so both see the same machine.
    double select = 1e9;
    double ticked = 1e9;
    for (int round = 0; round < 3; ++round) {
        select =
            std::min(select, bench::bestSecondsPerRun([&] { benchmark::DoNotOptimize(bareSelect(db)); }, 10));
        ticked = std::min(ticked, bench::bestSecondsPerRun([&] { tick.run(); }, 10));
    }
    double changed = 1e9;
    for (int round = 0; round < 10; ++round) {
        tick.storeAnother();
        const auto start = std::chrono::steady_clock::now();
        tick.run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        changed = std::min(changed, took.count());
    }
    sqlite3_close(db);
    ScreenSample floor;
    ScreenSample screen;
    // As many interleaved rounds as the other screen benchmarks take: three left the figure to the machine's
    // noise.
    for (int round = 0; round < 8; ++round) {
        const ScreenSample f = bestOf("floor", 1);
        const ScreenSample s = bestOf("screen", 1);
        floor.seconds = std::min(floor.seconds, f.seconds);
        screen.seconds = std::min(screen.seconds, s.seconds);
        floor.rss = f.rss;
        screen.rss = s.rss;
    }
    std::printf(
        "history: %d prints; bare select %.3f ms, tick %.3f ms, tick after a change %.3f ms (period "
        "1000 ms)\n",
        kPrints, select * 1e3, ticked * 1e3, changed * 1e3);
    std::printf("screen: first frame %.1f ms, %ld KiB; floor %.1f ms, %ld KiB\n", screen.seconds * 1e3,
                screen.rss, floor.seconds * 1e3, floor.rss);
    std::printf("ratio prints_tick_vs_bare_select %.3f (goal: at most 3)\n", ticked / select);
    std::printf("ratio prints_screen_first_frame_vs_floor %.3f (goal: at most 1.5)\n",
                screen.seconds / floor.seconds);
    std::printf("ratio prints_screen_memory_vs_floor %.3f (goal: at most 1.5)\n",
                static_cast<double>(screen.rss) / static_cast<double>(floor.rss));
}

}  // namespace
}  // namespace tallyvane

int main(int argc, char** argv) {
    using namespace tallyvane;
    if (argc > 2 && std::string(argv[1]).rfind("--child=", 0) == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const std::string mode = std::string(argv[1]).substr(8);
        const std::filesystem::path folder = std::string(argv[2]).substr(9);
        return mode == "screen" ? runScreen(argc, argv, folder) : runFloor(argc, argv, folder);
    }
    char path[4096] = {};
    if (ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1); length > 0)
        g_self.assign(path, length);
    char pattern[] = "/tmp/tallyvane-prints-bench.XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    g_folder = pattern;
    fillHistory(g_folder);
    writeFloorPage(g_folder);
    benchmark::RegisterBenchmark("PrintsTick/BareSelect", BareSelect)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PrintsTick/Tick", PrintsTick)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PrintsTick/TickAfterAChange", PrintsTickAfterAChange)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    benchmark::RegisterBenchmark("PrintsScreenFirstFrame/Floor", coldStart, "floor")
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("PrintsScreenFirstFrame/Screen", coldStart, "screen")
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    const int result = bench::runThenPrint(argc, argv, printRatio);
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
    return result;
}
