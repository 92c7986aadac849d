#include "platform/linux/ChildProcess.h"

#include "core/utility/FileDescriptor.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/write.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

extern char** environ;

namespace tallyvane::platform::linux {

namespace {

namespace asio = utility::asio;
using utility::Awaitable;
using utility::Executor;

std::system_error lastError(const std::string& what) {
    return std::system_error(errno, std::generic_category(), what);
}

using Fd = utility::FileDescriptor;

std::pair<Fd, Fd> makePipe() {
    std::array<int, 2> fds{};
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) throw lastError("Cannot make a pipe");
    return {Fd(fds[0]), Fd(fds[1])};
}

// Kills and reaps the child unless it was reaped after a normal exit.
class ChildGuard {
public:
    explicit ChildGuard(pid_t pid) : m_pid(pid) {}
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;
    ~ChildGuard() {
        if (m_pid <= 0) return;
        ::kill(-m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // Collects the exit status of a child known to have exited.
    int reap() {
        // The rest of the group (a pipeline the program started) goes with it; the group's number cannot be
        // reused before the leader is reaped.
        ::kill(-m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = 0;
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
        return -1;
    }

private:
    pid_t m_pid;
};

// What both output streams may still bring. A program that writes past it is killed at once (with its group)
// rather than left to grow this process until its time-out; the other streams then end on their own, since
// a failure here would only be one of several when the exchange is unwound.
struct OutputBudget {
    std::size_t left;
    pid_t group;
    bool exceeded = false;
};

template <class Stream>
Awaitable<void> readAll(Stream& stream, std::string& into, OutputBudget& budget) {
    std::array<char, 4096> chunk{};
    for (;;) {
        auto [error, count] =
            co_await stream.async_read_some(asio::buffer(chunk), asio::as_tuple(utility::UseAwaitable{}));
        if (budget.exceeded) co_return;
        if (count > budget.left) {
            budget.exceeded = true;
            ::kill(-budget.group, SIGKILL);
            co_return;
        }
        budget.left -= count;
        into.append(chunk.data(), count);
        if (error == asio::error::eof) co_return;
        if (error) throw boost::system::system_error(error);
    }
}

// A program that exits before reading all its input must not end this process: writing to its pipe then
// raises SIGPIPE, so the signal is ignored unless the app has installed a handler of its own.
void ignoreBrokenPipes() {
    static const bool once = [] {
        struct sigaction current {};
        if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            ::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    static_cast<void>(once);
}

Awaitable<void> writeAll(asio::posix::stream_descriptor& pipe, const std::string& input) {
    // A program that stops reading early makes this fail with a broken pipe; its exit status tells the rest.
    auto [error, count] =
        co_await asio::async_write(pipe, asio::buffer(input), asio::as_tuple(utility::UseAwaitable{}));
    static_cast<void>(count);
    if (error == asio::error::operation_aborted) throw boost::system::system_error(error);
    boost::system::error_code ignored;
    pipe.close(ignored);
}

}  // namespace

Awaitable<ChildProcessResult> runChildProcess(std::string program, std::vector<std::string> arguments,
                                              std::string input, std::size_t outputLimit) {
    using namespace asio::experimental::awaitable_operators;
    Executor executor = co_await asio::this_coro::executor;

    ignoreBrokenPipes();
    // Pipes, not sockets: programs (apertium among them) open /dev/stdin, which a socket cannot be.
    auto [inputChild, inputParent] = makePipe();
    auto [outputParent, outputChild] = makePipe();
    auto [errorParent, errorChild] = makePipe();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputChild.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputChild.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errorChild.get(), STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so that a time-out can end every process the program starts; default signal
    // handling and no blocked signals, whatever this process has set up.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaultSignals;
    sigemptyset(&defaultSignals);
    sigaddset(&defaultSignals, SIGPIPE);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaultSignals);

    std::vector<char*> argv;
    argv.push_back(program.data());
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawnError = ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawnError != 0)
        throw std::system_error(spawnError, std::generic_category(), "Cannot start " + program);
    ChildGuard child(pid);
    inputChild.reset();
    outputChild.reset();
    errorChild.reset();

    // glibc 2.36 declares pidfd_open without C linkage, so the system call is made directly.
    Fd exitFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (exitFd.get() < 0) throw lastError("Cannot watch " + program);

    asio::posix::stream_descriptor inputStream(executor, inputParent.release());
    asio::posix::stream_descriptor outputStream(executor, outputParent.release());
    asio::posix::stream_descriptor errorStream(executor, errorParent.release());
    asio::posix::stream_descriptor exitWatch(executor, exitFd.release());

    ChildProcessResult result;
    OutputBudget budget{outputLimit, pid};
    auto exchange = writeAll(inputStream, input) && readAll(outputStream, result.output, budget) &&
                    readAll(errorStream, result.errorOutput, budget);
    co_await std::move(exchange);
    co_await exitWatch.async_wait(asio::posix::stream_descriptor::wait_read, utility::UseAwaitable{});
    result.exitStatus = child.reap();
    if (budget.exceeded)
        throw ChildOutputLimitError(program + " wrote more than " + std::to_string(outputLimit) +
                                    " bytes of output and was stopped");
    co_return result;
}

}  // namespace tallyvane::platform::linux
