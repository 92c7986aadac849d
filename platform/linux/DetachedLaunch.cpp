/*
 * Finds programs on disk and starts them detached from this process, while still collecting each
 * child when it ends. launchDetached sets up the child's streams, session and signal mask, spawns
 * it and hands the pid to reapWhenEnded, which waits on a pidfd through the executor.
 * launchDetached does not call isProgramOnPath; a program that cannot be started shows in its
 * return value.
 */
#include "platform/linux/DetachedLaunch.h"

#include "core/utility/FileDescriptor.h"

#include <boost/asio/posix/stream_descriptor.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

extern char** environ;

namespace tallyvane::platform::linux {

namespace {

namespace asio = utility::asio;

// The regular-file test matters because a folder can pass the X_OK check too; stat follows
// symbolic links, so a link to a program counts.
bool isExecutable(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

void reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Waits on the I/O executor for the program to end, then reaps it; without a pidfd it is reaped at once.
void reapWhenEnded(const utility::Executor& io, pid_t pid) {
    // glibc 2.36 declares pidfd_open without C linkage, so the system call is made directly.
    utility::FileDescriptor exitFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (!exitFd.valid()) {
        reap(pid);
        return;
    }
    // The handler's copy of the shared pointer keeps the descriptor open until the wait completes.
    // release() hands the pidfd over, so it has one owner and is closed once.
    auto watch = std::make_shared<asio::posix::stream_descriptor>(io, exitFd.release());
    watch->async_wait(asio::posix::stream_descriptor::wait_read,
                      [watch, pid](const boost::system::error_code&) { reap(pid); });
}

}  // namespace

bool isProgramOnPath(const std::string& program) {
    if (program.empty()) return false;
    if (program.find('/') != std::string::npos) return isExecutable(program);
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view folders(path);
    // With PATH "/usr/bin::/bin" this tries /usr/bin, skips the empty entry and then tries /bin,
    // where no colon is left and the loop ends.
    while (!folders.empty()) {
        const auto end = folders.find(':');
        const std::string_view folder = folders.substr(0, end);
        if (!folder.empty() && isExecutable(std::filesystem::path(folder) / program)) return true;
        if (end == std::string_view::npos) break;
        folders.remove_prefix(end + 1);
    }
    return false;
}

int launchDetached(const utility::Executor& io, const std::string& program,
                   const std::vector<std::string>& arguments) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The program and what it starts talk to nobody through our standard streams.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    // Without the SETSIGMASK flag the empty mask below would be ignored and the child would
    // inherit the signals blocked in the calling thread.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setsigmask(&attributes, &noSignals);

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // argv points into the strings of words, so words must not change or go away before the spawn.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawnp returns the error number itself; after a failure there is no child to reap.
    if (error != 0) return error;
    reapWhenEnded(io, pid);
    return 0;
}

}  // namespace tallyvane::platform::linux
