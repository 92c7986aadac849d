/*
 * Checks that a fatal signal leaves a dump which the next launch can read once, and that the
 * signal still ends the process. A forked child installs the handler and raises the signal; the
 * parent then reads the wait status and takes the dump as the next launch would.
 */
#include "core/logging/FatalSignalHandler.h"
#include "tests/fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace tallyvane::logging {
namespace {

// Kept out of line so that it has a stack frame of its own, whose name the test looks for in the
// dump.
[[gnu::noinline]] void crashHere(int signal) {
    ::raise(signal);
    // Work after the call keeps this frame on the stack (no tail call) in optimised builds.
    asm volatile("" ::: "memory");
}

// Runs a child that installs the handler and dies of `signal`; returns how it ended.
int crashInChild(const std::filesystem::path& dumpFile, int signal) {
    // The signal must kill a process, so a child dies and the test lives on to read the result.
    const pid_t child = ::fork();
    if (child == 0) {
        // Installed in the child only, so the test process keeps its own signal handling.
        FatalSignalHandler::install(dumpFile);
        crashHere(signal);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

class FatalSignalHandlerTest : public ::testing::TestWithParam<int> {};

TEST_P(FatalSignalHandlerTest, TheNextLaunchFindsTheSignalAndANamedStack) {
    fixtures::TempFolder folder;
    const auto dumpFile = folder / "reports/fatal-signal.dump";
    const int status = crashInChild(dumpFile, GetParam());
    // If the child survived the signal it would leave through _exit(0), and this would be false.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the signal still ends the process";
    EXPECT_EQ(WTERMSIG(status), GetParam());

    const auto crash = FatalSignalHandler::takePreviousCrash(dumpFile);
    ASSERT_TRUE(crash.has_value());
    EXPECT_EQ(crash->signal, GetParam());
    ASSERT_FALSE(crash->frames.empty());
    // The position of the frame is left open, since frames of the handler and of raise may lie
    // above it.
    EXPECT_TRUE(std::any_of(crash->frames.begin(), crash->frames.end(), [](const std::string& frame) {
        return frame.find("crashHere") != std::string::npos;
    })) << ::testing::PrintToString(crash->frames);

    EXPECT_FALSE(FatalSignalHandler::takePreviousCrash(dumpFile).has_value()) << "a crash is reported once";
}

// sigabbrev_np gives the name without its SIG prefix, so the tests end in SEGV, ABRT and FPE.
INSTANTIATE_TEST_SUITE_P(Signals, FatalSignalHandlerTest, ::testing::Values(SIGSEGV, SIGABRT, SIGFPE),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(FatalSignalHandlerTest, NothingIsReportedWhenTheLastRunEndedWell) {
    fixtures::TempFolder folder;
    // No dump exists in the new folder, which must read as no crash and not as an error.
    EXPECT_FALSE(FatalSignalHandler::takePreviousCrash(folder / "fatal-signal.dump").has_value());
}

}  // namespace
}  // namespace tallyvane::logging
