#include "host/Launch.h"

#include <signal.h>
#include <unistd.h>

namespace tallyvane::host {

namespace {

// Only async-signal-safe calls: the number is written by hand, with one write(2). Standard output's own
// buffer is never touched, since the failed write may have been to standard output itself.
void onBrokenPipe(int signal) {
    char line[] = "SIGPIPE received: 00\n";
    line[18] = static_cast<char>('0' + signal / 10 % 10);
    line[19] = static_cast<char>('0' + signal % 10);
    [[maybe_unused]] const auto written = ::write(STDOUT_FILENO, line, sizeof line - 1);
}

}  // namespace

void installBrokenPipeHandler() {
    struct sigaction action {};
    action.sa_handler = &onBrokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
}

void launch(const LaunchSteps& steps) {
    steps.log("AppDelegate launched");
    steps.installBrokenPipeHandler();
    steps.setup();
    steps.initKoin();
    steps.startBatteryReader();
    steps.setUpAnalytics(keepsSessionReplay(steps.draw()));
}

}  // namespace tallyvane::host
