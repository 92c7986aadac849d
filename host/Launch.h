#pragma once
// The host's launch sequence, its broken-pipe guard and its quit signals. The steps are handed in, so the
// order can be checked without starting a whole app. Main thread.

#include <functional>
#include <string_view>

namespace tallyvane::host {

// From now on a write to a closed socket or pipe fails with EPIPE instead of ending the process; each such
// write prints "SIGPIPE received: 13" on standard output.
void installBrokenPipeHandler();

// From now on SIGTERM and SIGINT no longer end the process at once: each writes its number as one byte to
// the pipe whose reading end is returned (non-blocking, closed on exec), so that the event loop can quit
// as it does when the window is closed (the link to the robot server closes normally, pending writes
// finish, the exit status is 0). Once only; -1 with errno when the pipe cannot be made.
int installQuitSignalHandlers();

struct LaunchSteps {
    // The host's own log (the core's sinks exist only after setup).
    std::function<void(std::string_view line)> log;
    std::function<void()> installBrokenPipeHandler;
    std::function<void()> setup;
    std::function<void()> initKoin;
    std::function<void()> startBatteryReader;
    // A number drawn uniformly from [0, 1).
    std::function<double()> draw;
    // Product analytics; `keepSessionReplay` holds for the rest of the process.
    std::function<void(bool keepSessionReplay)> setUpAnalytics;
};

// About one launch in ten keeps session replay running.
inline bool keepsSessionReplay(double draw) {
    return draw < 0.1;
}

// Logs "AppDelegate launched", installs the broken-pipe handler, runs the core's setup, starts the
// composition root, starts the battery reader and sets up analytics, in this order.
void launch(const LaunchSteps& steps);

}  // namespace tallyvane::host
