// Cold start of the real program to its first frame, offscreen, beside the floor program (a bare Qt Quick
// window with a 1,000-row plain ListView), both built in this tree, started in turns. Every sample is a fresh
// process started with TALLYVANE_QUIT_AFTER_FIRST_FRAME=1, timed from the spawn to its first-frame line,
// which also gives the resident memory and the thread count at that moment. The app runs on a fresh data
// folder, so it opens on onboarding. Goals: start within 2.0x of the floor's time, resident memory at the
// first frame within 1.5x of the floor's, at most the I/O pool's two threads plus three. Each ratio line
// shows the medians it divides beside it.

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kIoPoolThreads = 2;
constexpr double kStartGoal = 2.0;
constexpr double kResidentGoal = 1.5;

struct FirstFrame {
    double seconds = 0;
    long residentKiB = 0;
    long threads = 0;
};

struct Samples {
    std::vector<FirstFrame> frames;
    double medianSeconds() const {
        return median([](const FirstFrame& f) { return f.seconds; });
    }
    double medianResidentKiB() const {
        return median([](const FirstFrame& f) { return static_cast<double>(f.residentKiB); });
    }
    double medianThreads() const {
        return median([](const FirstFrame& f) { return static_cast<double>(f.threads); });
    }

private:
    template <class Field>
    double median(Field field) const {
        std::vector<double> values;
        for (const FirstFrame& frame : frames) values.push_back(field(frame));
        if (values.empty()) return 0;
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    }
};

Samples appSamples;
Samples floorSamples;

// A fresh data and state folder with its own key for every app sample.
class FreshFolders {
public:
    FreshFolders() {
        char pattern[] = "/tmp/tallyvane-start-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
        m_root = pattern;
        std::filesystem::create_directories(m_root / "data");
        std::filesystem::create_directories(m_root / "state");
        std::ofstream key(m_root / "key", std::ios::binary);
        for (int i = 0; i < 32; ++i) key.put(static_cast<char>(i * 7 + 1));
        key.close();
        std::filesystem::permissions(
            m_root / "key", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    ~FreshFolders() {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    std::vector<std::string> environment() const {
        return {"TALLYVANE_DATA_DIR=" + (m_root / "data").string(),
                "TALLYVANE_STATE_DIR=" + (m_root / "state").string(),
                "TALLYVANE_KEY_FILE=" + (m_root / "key").string()};
    }

private:
    std::filesystem::path m_root;
};

// Spawns `program` with the quit-after-first-frame setting plus `extra`, and reads its first-frame line.
FirstFrame sample(const std::string& program, const std::vector<std::string>& extra) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) variables.emplace_back(*variable);
    variables.emplace_back("QT_QPA_PLATFORM=offscreen");
    variables.emplace_back("TALLYVANE_QUIT_AFTER_FIRST_FRAME=1");
    variables.insert(variables.end(), extra.begin(), extra.end());
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string path = program;
    char* arguments[] = {path.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("could not start " + program);
    }
    FirstFrame frame;
    bool seen = false;
    FILE* lines = fdopen(out[0], "r");
    char line[512];
    while (!seen && std::fgets(line, sizeof line, lines)) {
        if (std::sscanf(line, "First frame: %ld KiB resident, %ld threads", &frame.residentKiB,
                        &frame.threads) == 2) {
            frame.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            seen = true;
        }
    }
    std::fclose(lines);
    int status = 0;
    waitpid(child, &status, 0);
    if (!seen) throw std::runtime_error("no first frame from " + program);
    return frame;
}

// Floor and app start in turns, so a busier or quieter stretch of the machine falls on both alike; the
// benchmark's own time is the app's.
void coldStarts(benchmark::State& state) {
    // Once each beforehand, so the first timed round finds the files in the page cache as the others do.
    sample(TALLYVANE_FLOOR_PROGRAM, {});
    {
        FreshFolders folders;
        sample(TALLYVANE_APP_PROGRAM, folders.environment());
    }
    FirstFrame app;
    for (auto _ : state) {
        floorSamples.frames.push_back(sample(TALLYVANE_FLOOR_PROGRAM, {}));
        FreshFolders folders;
        app = sample(TALLYVANE_APP_PROGRAM, folders.environment());
        appSamples.frames.push_back(app);
        state.SetIterationTime(app.seconds);
    }
    state.counters["floor_ms"] = floorSamples.medianSeconds() * 1000.0;
    state.counters["rss_kib"] = static_cast<double>(app.residentKiB);
    state.counters["threads"] = static_cast<double>(app.threads);
}

void printRatios() {
    const double appMs = appSamples.medianSeconds() * 1000.0;
    const double floorMs = floorSamples.medianSeconds() * 1000.0;
    std::printf("ratio app_start %.3f (goal: at most %.1f) app %.1f ms, floor %.1f ms\n", appMs / floorMs,
                kStartGoal, appMs, floorMs);
    const double appMiB = appSamples.medianResidentKiB() / 1024.0;
    const double floorMiB = floorSamples.medianResidentKiB() / 1024.0;
    std::printf("ratio app_start_rss_mib %.3f (goal: at most %.1f) app %.1f MiB, floor %.1f MiB\n",
                appMiB / floorMiB, kResidentGoal, appMiB, floorMiB);
    std::printf("ratio app_threads %.0f (goal: at most %d)\n", appSamples.medianThreads(),
                kIoPoolThreads + 3);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("ColdStartToFirstFrame/AppBesideFloor", &coldStarts)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(30);
    return tallyvane::bench::runThenPrint(argc, argv, &printRatios);
}
