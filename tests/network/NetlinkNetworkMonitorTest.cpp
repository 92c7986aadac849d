/*
 * Runs the network monitor against real kernel links and routes and checks the connection kinds it
 * reports. Each test makes its own namespace, shapes it through `ip`, and starts a MonitorRun,
 * which opens the monitor's sockets inside that namespace and gathers the reports in `seen`.
 * Nothing runs in the background: the monitor advances only while the test thread pumps its two
 * loops. The parameterised test finishes its setup first and checks the single opening report; the
 * last test makes changes while the monitor runs. Both skip when no namespace can be made.
 */
#include "platform/linux/NetlinkNetworkMonitor.h"

#include "core/utility/CoroutineScope.h"
#include "tests/fixtures/NetworkNamespace.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/support/Subprocess.h"

#include <gtest/gtest.h>
#include <boost/asio/io_context.hpp>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tallyvane::platform::linux {
namespace {

using tallyvane::app::NetworkConnection;
using Commands = std::vector<std::vector<std::string>>;

// Links and routes are changed in a network namespace of the test's own (deleted with it), never the
// machine's. Runs "ip -n NAME ..." and answers whether it succeeded.
bool ip(const fixtures::NetworkNamespace& ns, std::vector<std::string> arguments) {
    // Puts the prefix in front of the caller's words: {"link", "set", "lo", "up"} runs as "ip -n
    // NAME link set lo up".
    arguments.insert(arguments.begin(), {"ip", "-n", ns.name()});
    return testing::runProgram(arguments) == 0;
}

// Moves the calling thread into the namespace for the object's lifetime; sockets made meanwhile stay there.
class InsideNamespace {
public:
    // A network namespace is a property of the thread, hence thread-self. The home descriptor has
    // to be opened before setns, since afterwards the same path would name the target namespace.
    explicit InsideNamespace(const fixtures::NetworkNamespace& ns)
        : m_home(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC)) {
        const int target = ::open(("/run/netns/" + ns.name()).c_str(), O_RDONLY | O_CLOEXEC);
        // The checks run left to right, so the thread does not move unless both descriptors opened
        // and there is a way back.
        m_entered = target >= 0 && m_home >= 0 && ::setns(target, CLONE_NEWNET) == 0;
        // The thread stays in the namespace without this descriptor; only m_home is needed later.
        if (target >= 0) ::close(target);
    }
    ~InsideNamespace() {
        // Going back comes before the close, because setns needs m_home open.
        if (m_entered) static_cast<void>(::setns(m_home, CLONE_NEWNET));
        if (m_home >= 0) ::close(m_home);
    }
    // A copy would close m_home a second time and switch namespaces again.
    InsideNamespace(const InsideNamespace&) = delete;
    InsideNamespace& operator=(const InsideNamespace&) = delete;
    bool entered() const { return m_entered; }

private:
    int m_home;
    bool m_entered = false;
};

// The monitor as the app runs it: the watching coroutine on one executor (the main loop's stand-in), the
// sockets on another (the I/O pool's), both driven by the test's thread.
class MonitorRun {
public:
    MonitorRun(const fixtures::NetworkNamespace& ns, NetlinkNetworkMonitor::Options options)
        : m_monitor(m_io.get_executor(), std::move(options)) {
        // This guard lives until the constructor returns, past the first wait, so the sockets the
        // monitor opens while starting belong to the namespace. They remain tied to it after the
        // thread has gone home.
        InsideNamespace inside(ns);
        m_entered = inside.entered();
        if (!m_entered) return;
        // The callback writes to `seen` through `this`, so the coroutine must be finished before
        // the object goes away.
        m_scope.launch(m_monitor.watchConnection([this](NetworkConnection c) { seen.push_back(c); }));
        // Once the constructor returns normally, the opening report should be in `seen`, and the
        // tests compare it without waiting again.
        waitForReports(1);
    }
    ~MonitorRun() {
        // Cancel first, then pump: the coroutine needs loop turns to unwind, and it gets them here
        // while the monitor, the loops and `seen` still exist.
        m_scope.cancel();
        drain();
    }

    // Runs the monitor until it has reported `count` kinds in all; the bound only keeps a broken kernel
    // feed from hanging the test.
    void waitForReports(std::size_t count) {
        for (int turn = 0; turn < 10'000; ++turn) {
            // An io_context that has run out of work counts as stopped and would run nothing more
            // without restart.
            m_main.restart();
            m_main.poll();
            if (seen.size() >= count) return;
            m_io.restart();
            // Blocks only on the socket loop, for at most five seconds. If nothing ran, it gives
            // up quietly, and the caller's comparison of `seen` shows the missing report.
            if (m_io.run_one_for(std::chrono::seconds(5)) == 0) return;
        }
    }
    // Lets the monitor read everything the kernel has sent so far.
    void drain() {
        for (int turn = 0; turn < 100; ++turn) {
            m_main.restart();
            m_io.restart();
            // Never blocks. A handler on one loop may queue work on the other, so the pumping ends
            // only after a turn in which neither ran anything, or after 100 turns.
            if (m_main.poll() + m_io.poll() == 0) return;
        }
    }

    bool entered() const { return m_entered; }
    std::vector<NetworkConnection> seen;

private:
    // Declaration order matters: the monitor and the scope take executors from the loops, so the
    // loops are built before them and destroyed after them.
    boost::asio::io_context m_main;
    boost::asio::io_context m_io;
    NetlinkNetworkMonitor m_monitor;
    utility::CoroutineScope m_scope{m_main.get_executor(), "NetlinkNetworkMonitorTest"};
    bool m_entered = false;
};

const Commands kVethUp = {{"link", "add", "v0", "type", "veth", "peer", "name", "v1"},
                          {"link", "set", "v0", "up"},
                          {"link", "set", "v1", "up"},
                          {"addr", "add", "10.77.0.1/24", "dev", "v0"}};

Commands with(Commands commands, const Commands& more) {
    commands.insert(commands.end(), more.begin(), more.end());
    return commands;
}

// `modems` lists the links that the test describes as wwan devices; `name` becomes the test's
// suffix and its printed form.
struct Case {
    std::string name;
    Commands setup;
    std::vector<std::string> modems;
    NetworkConnection expected;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class NetlinkNetworkMonitorKindTest : public ::testing::TestWithParam<Case> {};

TEST_P(NetlinkNetworkMonitorKindTest, ReportsTheKindOfTheDefaultRoutesLink) {
    std::string whyNot;
    auto ns = fixtures::NetworkNamespace::make(whyNot);
    if (!ns) GTEST_SKIP() << "no network namespace for this test: " << whyNot;
    for (const auto& command : GetParam().setup) ASSERT_TRUE(ip(*ns, command)) << command.front();
    fixtures::TempFolder sys;
    // Makes an ordinary veth link look like a modem: for "v0" it writes v0/uevent with
    // DEVTYPE=wwan into the folder given to the monitor as sysClassNet.
    for (const auto& modem : GetParam().modems)
        sys.write(modem + "/uevent", "DEVTYPE=wwan\nINTERFACE=" + modem + "\n");

    MonitorRun run(*ns, {.sysClassNet = sys.path()});
    ASSERT_TRUE(run.entered());
    // Compares the whole list, so a second report would fail as well as a wrong kind.
    EXPECT_EQ(run.seen, std::vector<NetworkConnection>{GetParam().expected});
}

// Wired links are expected as WIFI. In DefaultRouteOverALinkWithoutCarrier v1 is never raised, so
// v0 has a route but no carrier. In ModemAndWired the modem's route has the preferred, lower
// metric, 10 against 20, and WIFI is still expected. GoogleTest needs the names to be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NetlinkNetworkMonitorKindTest,
    ::testing::Values(Case{"LoopbackOnly", {{"link", "set", "lo", "up"}}, {}, NetworkConnection::NONE},
                      Case{"LinkWithoutDefaultRoute", kVethUp, {}, NetworkConnection::NONE},
                      Case{"WiredIpv4DefaultRoute",
                           with(kVethUp, {{"route", "add", "default", "via", "10.77.0.2"}}),
                           {},
                           NetworkConnection::WIFI},
                      Case{"WiredIpv6DefaultRouteOnly",
                           with(kVethUp, {{"-6", "route", "add", "default", "dev", "v0"}}),
                           {},
                           NetworkConnection::WIFI},
                      Case{"DefaultRouteOverALinkWithoutCarrier",
                           {{"link", "add", "v0", "type", "veth", "peer", "name", "v1"},
                            {"link", "set", "v0", "up"},
                            {"route", "add", "default", "dev", "v0"}},
                           {},
                           NetworkConnection::NONE},
                      Case{"BlackholeDefaultRoute",
                           {{"route", "add", "blackhole", "default"}},
                           {},
                           NetworkConnection::NONE},
                      Case{"ModemOnly",
                           with(kVethUp, {{"route", "add", "default", "dev", "v0"}}),
                           {"v0"},
                           NetworkConnection::CELLULAR},
                      Case{"ModemAndWired",
                           with(kVethUp, {{"route", "add", "default", "dev", "v0", "metric", "10"},
                                          {"link", "add", "w0", "type", "veth", "peer", "name", "w1"},
                                          {"link", "set", "w0", "up"},
                                          {"link", "set", "w1", "up"},
                                          {"route", "add", "default", "dev", "w0", "metric", "20"}}),
                           {"v0"},
                           NetworkConnection::WIFI}),
    [](const auto& info) { return info.param.name; });

TEST(NetlinkNetworkMonitorTest, FollowsRouteAndLinkChanges) {
    std::string whyNot;
    auto ns = fixtures::NetworkNamespace::make(whyNot);
    if (!ns) GTEST_SKIP() << "no network namespace for this test: " << whyNot;
    for (const auto& command : kVethUp) ASSERT_TRUE(ip(*ns, command));
    fixtures::TempFolder sys;

    MonitorRun run(*ns, {.sysClassNet = sys.path()});
    ASSERT_TRUE(run.entered());
    std::vector<NetworkConnection> expected{NetworkConnection::NONE};
    ASSERT_EQ(run.seen, expected);

    // The steps build on each other, and each one flips the kind, so each yields one report. The
    // last two only toggle the peer's carrier: the IPv6 route from the third step must still be
    // there for WIFI to return.
    const std::vector<std::pair<Commands, NetworkConnection>> steps{
        {{{"route", "add", "default", "via", "10.77.0.2"}}, NetworkConnection::WIFI},
        {{{"route", "del", "default"}}, NetworkConnection::NONE},
        {{{"-6", "route", "add", "default", "dev", "v0"}}, NetworkConnection::WIFI},
        {{{"link", "set", "v1", "down"}}, NetworkConnection::NONE},
        {{{"link", "set", "v1", "up"}}, NetworkConnection::WIFI},
    };
    for (const auto& [commands, kind] : steps) {
        for (const auto& command : commands) ASSERT_TRUE(ip(*ns, command));
        expected.push_back(kind);
        // The count is the total since the start, not the number of new reports: the first step
        // waits for 2, the fifth for 6.
        run.waitForReports(expected.size());
        ASSERT_EQ(run.seen, expected) << "after ip " << commands.front().front();
    }

    // A change that leaves the kind as it was reports nothing.
    ASSERT_TRUE(ip(*ns, {"addr", "add", "10.78.0.1/24", "dev", "v0"}));
    // Waiting for a further report would sit out the timeout, as none should come; draining reads
    // what is queued and returns.
    run.drain();
    EXPECT_EQ(run.seen, expected);
}

}  // namespace
}  // namespace tallyvane::platform::linux
