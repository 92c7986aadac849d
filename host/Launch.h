#pragma once
// The host's launch sequence and its broken-pipe guard. The steps are handed in, so the order can be checked
// without starting a whole app. Main thread.

#include <functional>
#include <string_view>

namespace tallyvane::host {

// From now on a write to a closed socket or pipe fails with EPIPE instead of ending the process; each such
// write prints "SIGPIPE received: 13" on standard output.
void installBrokenPipeHandler();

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
