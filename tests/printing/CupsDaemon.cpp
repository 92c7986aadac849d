/*
 * Runs a private CUPS scheduler for tests, with its own folder, port and queues that print into
 * files. start() writes the configuration, opens the listening and readiness sockets, forks, and
 * returns once the scheduler reports that it is ready. Both sockets exist before the fork, so
 * neither a connection nor the readiness message can come too early. The object owns the child
 * process: its destructor ends it and waits for it, also when start() gives up after the fork.
 */
#include "tests/printing/CupsDaemon.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace tallyvane::printing::testing {

namespace {

// Used for both the check that it can be run and the exec, so the two cannot disagree.
constexpr const char* kCupsd = "/usr/sbin/cupsd";

// Closes a descriptor when it goes out of scope.
struct Fd {
    // Minus one stands for no descriptor, so a failed socket or pidfd call can be stored here and
    // needs no cleanup of its own.
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

// Gives null with the reason in whyNot when the scheduler is absent or does not come up; the
// std::filesystem calls throw instead. Queue names go unchanged into file names and into
// printers.conf, so they must be fit for both.
std::unique_ptr<CupsDaemon> CupsDaemon::start(const std::vector<Queue>& queues, std::string& whyNot) {
    if (::access(kCupsd, X_OK) != 0) {
        whyNot = std::string(kCupsd) + " is not installed (Debian package cups-daemon)";
        return nullptr;
    }
    std::unique_ptr<CupsDaemon> daemon(new CupsDaemon());
    // A reference into the daemon object, so the folder lives as long as the daemon that uses it.
    const auto& folder = daemon->m_folder;
    for (const char* sub : {"root", "root/ppd", "spool", "tmp", "cache", "state", "log", "out"})
        std::filesystem::create_directories(folder / sub);

    // The scheduler drops root rights to a user of its own; as anyone else it runs as that user.
    std::ostringstream files;
    // Every path the scheduler writes to is moved into the folder. ServerBin moves too, for the
    // sake of the filter made below, while the data files stay the system's. FileDevice is needed
    // because CUPS otherwise refuses file: queues.
    files << "ServerRoot " << (folder / "root").string() << "\nRequestRoot " << (folder / "spool").string()
          << "\nTempDir " << (folder / "tmp").string() << "\nCacheDir " << (folder / "cache").string()
          << "\nStateDir " << (folder / "state").string() << "\nErrorLog "
          << (folder / "log" / "error_log").string() << "\nAccessLog "
          << (folder / "log" / "access_log").string() << "\nPageLog "
          << (folder / "log" / "page_log").string() << "\nPrintcap "
          << (folder / "state" / "printcap").string() << "\nDataDir /usr/share/cups\nServerBin "
          << (folder / "serverbin").string() << "\nFileDevice Yes\n";
    if (::geteuid() == 0) files << "User lp\nGroup lp\nSystemGroup root\n";
    fixtures::writeFile(folder / "root" / "cups-files.conf", files.str());
    // No Listen line: the one socket is the one handed over below. No browsing, no sharing, no web pages.
    fixtures::writeFile(folder / "root" / "cupsd.conf",
                        "LogLevel info\nBrowsing No\nBrowseLocalProtocols none\nWebInterface No\n"
                        "DefaultAuthType None\nIdleExitTimeout 3600\n"
                        "<Location />\n  Order allow,deny\n  Allow from 127.0.0.1\n</Location>\n"
                        "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    std::ostringstream printers;
    for (const auto& queue : queues) {
        // The output exists, empty, before any job, so its permissions can be set below. A stopped
        // queue still accepts jobs, which then wait in it unprinted. The path is absolute, so the
        // URI gets its three slashes from the two here and the path's own.
        fixtures::writeFile(daemon->output(queue.name), "");
        printers << "<Printer " << queue.name << ">\nDeviceURI file://" << daemon->output(queue.name).string()
                 << "\nState " << (queue.stopped ? "Stopped" : "Idle")
                 << "\nAccepting Yes\nShared No\n</Printer>\n";
    }
    fixtures::writeFile(folder / "root" / "printers.conf", printers.str());

    // A raw queue runs no program, and the file device then gets nothing: each queue has a one-line model
    // whose only filter copies the text through unchanged, as a receipt printer takes it.
    const std::string model =
        "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
        "*LanguageEncoding: ISOLatin1\n*PCFileName: \"RECEIPT.PPD\"\n*Manufacturer: \"Test\"\n"
        "*Product: \"(Receipt)\"\n*ModelName: \"Receipt\"\n*ShortNickName: \"Receipt\"\n*NickName: "
        "\"Receipt\"\n"
        "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
        "*FileSystem: False\n*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
        "*cupsFilter: \"text/plain 0 receipt-passthrough\"\n"
        "*OpenUI *PageSize: PickOne\n*DefaultPageSize: Roll\n*PageSize Roll: \"\"\n*CloseUI: *PageSize\n"
        "*DefaultImageableArea: Roll\n*ImageableArea Roll: \"0 0 226 800\"\n*DefaultPaperDimension: Roll\n"
        "*PaperDimension Roll: \"226 800\"\n";
    // The scheduler finds a queue's model by name, so the file must be called after the queue:
    // "bar" needs "bar.ppd".
    for (const auto& queue : queues)
        fixtures::writeFile(folder / "root" / "ppd" / (queue.name + ".ppd"), model);
    // The scheduler runs programs only from its own folder, owned by its user and writable by nobody else.
    std::filesystem::create_directories(folder / "serverbin" / "daemon");
    std::filesystem::create_directories(folder / "serverbin" / "filter");
    std::filesystem::create_directories(folder / "serverbin" / "backend");
    // The scheduler starts its filters through this helper and looks for it under ServerBin, so
    // moving ServerBin means bringing it along.
    std::filesystem::copy_file("/usr/lib/cups/daemon/cups-exec",
                               folder / "serverbin" / "daemon" / "cups-exec");
    // CUPS passes the job's file as the sixth argument, or the data on standard input when there
    // is none. The script handles both, and exec puts cat in the shell's place.
    fixtures::writeFile(folder / "serverbin" / "filter" / "receipt-passthrough",
                        "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat \"$6\"; else exec cat; fi\n");
    // Mode 0755: the owner may do everything, the others read and run. It is set outright, so the
    // umask of the test run has no say.
    const auto program = std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                         std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                         std::filesystem::perms::others_exec;
    for (const auto& path : {folder.path(), folder / "serverbin", folder / "serverbin" / "daemon",
                             folder / "serverbin" / "filter", folder / "serverbin" / "backend",
                             folder / "serverbin" / "daemon" / "cups-exec",
                             folder / "serverbin" / "filter" / "receipt-passthrough"})
        std::filesystem::permissions(path, program);
    // The device file is written by the scheduler after it has dropped its rights.
    if (::geteuid() == 0) {
        // As root the files made above belong to root, while the scheduler writes as lp, so folder
        // and outputs are opened to all.
        std::filesystem::permissions(folder / "out", std::filesystem::perms::all);
        for (const auto& queue : queues)
            std::filesystem::permissions(daemon->output(queue.name), std::filesystem::perms::all);
    }

    Fd listener{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    sockaddr_in address{};
    // The port stays 0 from the initialization, which lets the kernel pick a free one, so several
    // daemons can run side by side.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The order is fixed: getsockname can tell the port only after bind, and it overwrites the
    // same address with it. From listen on, up to about 16 early connections wait in the backlog
    // until the scheduler takes them.
    if (listener.fd < 0 || ::bind(listener.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.fd, 16) != 0 ||
        ::getsockname(listener.fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        whyNot = std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno);
        return nullptr;
    }
    // The port comes in network byte order: 631 is stored as bytes 02 77, which a little-endian
    // machine would read as 30466 without the conversion.
    daemon->m_port = ntohs(address.sin_port);

    // The scheduler reports that it is ready on this socket, as it does to a service manager.
    const std::string notifyPath = (folder / "notify").string();
    // A datagram socket, so each recv below yields one whole message.
    Fd notify{::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)};
    sockaddr_un notifyAddress{};
    notifyAddress.sun_family = AF_UNIX;
    // One byte less than the array keeps the closing zero from the initialization. On Linux the
    // array has 108 bytes, so the folder's path must leave the socket's within 107.
    std::strncpy(notifyAddress.sun_path, notifyPath.c_str(), sizeof notifyAddress.sun_path - 1);
    if (notify.fd < 0 ||
        ::bind(notify.fd, reinterpret_cast<sockaddr*>(&notifyAddress), sizeof notifyAddress) != 0) {
        whyNot = std::string("cannot make the readiness socket: ") + std::strerror(errno);
        return nullptr;
    }
    // Sending to a Unix socket needs write permission on its file, which lp would lack on one made
    // by root.
    if (::geteuid() == 0) std::filesystem::permissions(notifyPath, std::filesystem::perms::all);

    // Everything the child needs is prepared before fork: after it only async-signal-safe calls are made.
    const std::string confArg = (folder / "root" / "cupsd.conf").string();
    // The argument list holds only pointers, so these strings must stay alive until the exec.
    const std::string filesArg = (folder / "root" / "cups-files.conf").string();
    const std::string logArg = (folder / "log" / "stderr").string();
    // This is the child's whole environment; nothing of the test's own is inherited. The last
    // entry is a placeholder that the loop below leaves out, because its value is known only in
    // the child.
    std::vector<std::string> environment{"NOTIFY_SOCKET=" + notifyPath, "LISTEN_FDS=1",
                                         "PATH=/usr/sbin:/usr/bin:/bin", "LISTEN_PID="};
    // The -l tells the scheduler that its socket is handed over by a service manager; -c and -s
    // name the two configuration files. The closing null ends the list for execve.
    std::vector<char*> argv{const_cast<char*>("cupsd"),
                            const_cast<char*>("-l"),
                            const_cast<char*>("-c"),
                            const_cast<char*>(confArg.c_str()),
                            const_cast<char*>("-s"),
                            const_cast<char*>(filesArg.c_str()),
                            nullptr};
    // The prefix takes 11 characters, leaving 21 of the 32 for the digits and the closing zero.
    // The child writes into this buffer, to which the environment already points.
    char pidText[32] = "LISTEN_PID=";
    std::vector<char*> envp;
    for (std::size_t i = 0; i + 1 < environment.size(); ++i) envp.push_back(environment[i].data());
    envp.push_back(pidText);
    envp.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid < 0) {
        whyNot = std::string("fork failed: ") + std::strerror(errno);
        return nullptr;
    }
    if (pid == 0) {
        // The handed-over socket must be descriptor 3 and survive exec.
        int target = ::dup2(listener.fd, 3);
        // dup2 clears close-on-exec only on a new copy. If the listener already is descriptor 3
        // the call changes nothing, so the flag is cleared explicitly next. _exit leaves without
        // running the test program's own exit handlers.
        if (target != 3) ::_exit(126);
        ::fcntl(3, F_SETFD, 0);
        // Catches what the scheduler says before its own log is open. If this fails, output goes
        // where the test's goes.
        int out = ::open(logArg.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        // LISTEN_PID must name this process: write the number without any allocation.
        char digits[16];
        int n = 0;
        // Digits come out last first and are then copied backwards: for 4172 the array holds 2, 7,
        // 1, 4, and the text becomes "LISTEN_PID=4172".
        for (pid_t self = ::getpid(); self > 0; self /= 10) digits[n++] = static_cast<char>('0' + self % 10);
        char* p = pidText + 11;
        while (n > 0) *p++ = digits[--n];
        *p = '\0';
        ::execve(kCupsd, argv.data(), envp.data());
        ::_exit(127);
    }
    // From here on, any return that drops the daemon also ends the child, through the destructor.
    daemon->m_pid = pid;

    // Wait for "READY=1", or for the scheduler to end without it.
    Fd exited{static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))};
    for (;;) {
        pollfd fds[2] = {{notify.fd, POLLIN, 0}, {exited.fd, POLLIN, 0}};
        // The limit of 60 seconds holds for each wait and starts anew after a message that does
        // not say ready.
        int ready = ::poll(fds, exited.fd >= 0 ? 2 : 1, 60'000);
        if (ready <= 0) {
            whyNot = "cupsd did not report that it was ready: " + daemon->errorLog();
            return nullptr;
        }
        // Messages are looked at before the child's end, so one already sent is still read when
        // both arrive together.
        if (fds[0].revents & POLLIN) {
            char message[512] = {};
            ssize_t got = ::recv(notify.fd, message, sizeof message - 1, 0);
            // Returning closes this process's copy of the listener; the child keeps its own, so
            // the port now stands and falls with the scheduler.
            if (got > 0 && std::strstr(message, "READY=1")) return daemon;
            continue;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The child has been reaped, so its number may be given to another process; with -1 the
        // destructor sends no signal to it.
        daemon->m_pid = -1;
        whyNot = "cupsd could not start (exit status " + std::to_string(WEXITSTATUS(status)) +
                 "): " + daemon->errorLog();
        return nullptr;
    }
}

CupsDaemon::~CupsDaemon() {
    // False for a daemon that was never forked or has already been reaped.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        // Waiting keeps the folder in place until the scheduler has stopped using it, as members
        // go only after this body. A wait broken off by a signal is repeated; any other error ends
        // the loop.
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

std::string CupsDaemon::server() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

std::string CupsDaemon::errorLog() const {
    std::string text =
        fixtures::readFile(m_folder / "log" / "error_log") + fixtures::readFile(m_folder / "log" / "stderr");
    // Keeps the end, where the reason for a failed start is likeliest: of 7000 characters the
    // first 1000 go. The stderr text comes last, so it is the part kept first.
    if (text.size() > 6000) text = text.substr(text.size() - 6000);
    return text.empty() ? "(no log)" : text;
}

}  // namespace tallyvane::printing::testing
