#include "host/Launch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace tallyvane::host {

namespace {

// Set when the notice's own write met a closed standard output: that write raised the SIGPIPE that is
// delivered next, which is then taken without writing again (else each notice would raise the next, for
// ever).
volatile sig_atomic_t noticeRaisedSignal = 0;

// Only async-signal-safe calls: the number is written by hand, with one write(2). Standard output's own
// buffer is never touched, since the failed write may have been to standard output itself.
void onBrokenPipe(int signal) {
    if (noticeRaisedSignal) {
        noticeRaisedSignal = 0;
        return;
    }
    const int savedErrno = errno;
    char line[] = "SIGPIPE received: 00\n";
    line[18] = static_cast<char>('0' + signal / 10 % 10);
    line[19] = static_cast<char>('0' + signal % 10);
    if (::write(STDOUT_FILENO, line, sizeof line - 1) < 0 && errno == EPIPE) noticeRaisedSignal = 1;
    errno = savedErrno;
}

// The writing end of the quit pipe; the handler only writes to it.
int quitPipeWriter = -1;

void onQuitSignal(int signal) {
    const int savedErrno = errno;
    const char number = static_cast<char>(signal);
    // A full pipe already holds a quit that the loop has not read yet: nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(quitPipeWriter, &number, 1);
    errno = savedErrno;
}

}  // namespace

int installQuitSignalHandlers() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    quitPipeWriter = ends[1];
    struct sigaction action {};
    action.sa_handler = &onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    return ends[0];
}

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
