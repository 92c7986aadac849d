#include "host/Launch.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

namespace tallyvane::host {
namespace {

// Runs `body` in a child process whose standard output is collected; returns (exit status, output).
template <class Body>
std::pair<int, std::string> inChild(Body body) {
    int out[2];
    if (::pipe(out) != 0) return {-1, {}};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::_exit(body());
    }
    ::close(out[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// A stop signal no longer ends the process: the program carries on and finds the signal's number in the
// quit pipe, for its event loop to end as a closed window does.
class QuitSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(QuitSignalTest, ASignalIsHandedToThePipeAndTheProcessCarriesOn) {
    const int signal = GetParam();
    auto [status, output] = inChild([signal] {
        const int quitPipe = installQuitSignalHandlers();
        if (quitPipe < 0) return 10;
        char number = 0;
        if (::read(quitPipe, &number, 1) != -1 || errno != EAGAIN) return 11;  // nothing before the signal
        ::kill(::getpid(), signal);
        if (::read(quitPipe, &number, 1) != 1) return 12;
        const std::string line = "quit " + std::to_string(static_cast<int>(number)) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) return 13;
        return 0;
    });
    EXPECT_EQ(status, 0) << "the signal ended the process, or the pipe did not get it";
    EXPECT_EQ(output, "quit " + std::to_string(signal) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest, ::testing::Values(SIGTERM, SIGINT), [](const auto& info) {
    return std::string(info.param == SIGTERM ? "Term" : "Int");
});

TEST(BrokenPipeHandlerTest, AWriteToAClosedPeerFailsWithEpipeAndTheProcessCarriesOn) {
    const auto [status, output] = inChild([] {
        installBrokenPipeHandler();
        struct sigaction installed {};
        ::sigaction(SIGPIPE, nullptr, &installed);
        if (installed.sa_handler == SIG_DFL || installed.sa_handler == SIG_IGN) return 10;
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 11;
        ::close(pair[1]);
        const ssize_t written = ::write(pair[0], "x", 1);
        if (written != -1 || errno != EPIPE) return 12;
        // Still running after the signal.
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "SIGPIPE received: 13\n");
}

// Standard output is itself the closed pipe (the app's output piped into a reader that has gone): the
// notice cannot be written, and each failed write of it must not raise the next signal for ever.
TEST(BrokenPipeHandlerTest, AClosedStandardOutputEndsInOneFailedWriteNotALoop) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    ::close(out[0]);  // no reader anywhere, before the child can write
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[1]);
        installBrokenPipeHandler();
        ::alarm(20);  // a looping handler ends the child with SIGALRM instead of hanging the test
        for (int i = 0; i < 3; ++i) {
            const ssize_t written = ::write(STDOUT_FILENO, "line\n", 5);
            if (written != -1 || errno != EPIPE) ::_exit(12);
        }
        ::_exit(0);
    }
    ::close(out[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(BrokenPipeHandlerTest, WithoutTheHandlerTheSameWriteEndsTheProcess) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // The peer goes before the fork: a copy left open in this process would let the child's write through.
    ::close(pair[1]);
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGPIPE, SIG_DFL);
        [[maybe_unused]] const ssize_t written = ::write(pair[0], "x", 1);
        ::_exit(0);
    }
    ::close(pair[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGPIPE);
}

class LaunchTest : public ::testing::Test {
protected:
    LaunchSteps recording(double draw) {
        return {
            .log = [this](std::string_view line) { calls.push_back("log " + std::string(line)); },
            .installBrokenPipeHandler = [this] { calls.push_back("sigpipe"); },
            .setup = [this] { calls.push_back("setup"); },
            .initKoin = [this] { calls.push_back("initKoin"); },
            .startBatteryReader = [this] { calls.push_back("battery"); },
            .draw = [draw] { return draw; },
            .setUpAnalytics =
                [this](bool keep) {
                    calls.push_back(std::string("analytics ") + (keep ? "kept" : "stopped"));
                },
        };
    }
    std::vector<std::string> calls;
};

TEST_F(LaunchTest, RunsTheStepsInOrderWithTheLaunchLineFirst) {
    launch(recording(0.5));
    EXPECT_EQ(calls, (std::vector<std::string>{"log AppDelegate launched", "sigpipe", "setup", "initKoin",
                                               "battery", "analytics stopped"}));
}

struct DrawCase {
    const char* name;
    double draw;
    bool kept;
};

class SessionReplayDrawTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(SessionReplayDrawTest, KeepsReplayOnlyBelowOneTenth) {
    EXPECT_EQ(keepsSessionReplay(GetParam().draw), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Draws, SessionReplayDrawTest,
                         ::testing::Values(DrawCase{"Zero", 0.0, true}, DrawCase{"JustBelow", 0.0999, true},
                                           DrawCase{"ExactlyOneTenth", 0.1, false},
                                           DrawCase{"Half", 0.5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::host
