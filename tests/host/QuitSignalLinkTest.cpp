// The real program, started with a saved connection to the fake robot server in a private DNS-SD world, is
// stopped as a session or a service manager stops it: the server must see the link closed normally.

#include "core/utility/SystemClock.h"
#include "tests/fixtures/AvahiNamespace.h"
#include "tests/fixtures/FakeRobotServer.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/fixtures/demo/StoredConnection.h"
#include "tests/support/Subprocess.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tallyvane::host {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uint16_t kPort = 8443;
constexpr const char* kServiceName = "Signal Venue";

// Puts the calling thread, and every thread and process it starts from then on, into a network namespace,
// and back into its own one when it goes.
class InNamespace {
public:
    explicit InNamespace(const std::string& name) {
        m_own = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
        const int target = ::open(("/var/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        m_entered = m_own >= 0 && target >= 0 && ::setns(target, CLONE_NEWNET) == 0;
        if (target >= 0) ::close(target);
    }
    ~InNamespace() {
        if (m_entered) ::setns(m_own, CLONE_NEWNET);
        if (m_own >= 0) ::close(m_own);
    }
    bool entered() const { return m_entered; }

private:
    int m_own = -1;
    bool m_entered = false;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits for the process to end, at most `limit`; its wait status, or nothing when it is still running.
std::optional<int> waitForExit(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::yield();
    }
    return std::nullopt;
}

struct SignalCase {
    friend void PrintTo(const SignalCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    int signal;
};

class QuitSignalLinkTest : public ::testing::TestWithParam<SignalCase> {};

// The loop ends on the signal as on a closed window, and on the way out the link sends its closing
// handshake: the server sees status 1000, not a connection cut off (1006), and the program ends with 0.
TEST_P(QuitSignalLinkTest, TheServerSeesANormalCloseAndTheProgramEndsWithZero) {
    std::string whyNot;
    auto world = fixtures::AvahiNamespace::start(whyNot);
    if (!world) GTEST_SKIP() << whyNot;
    InNamespace inside(world->name());
    ASSERT_TRUE(inside.entered());
    // A venue's network has a way out; without one the app would only report that it has no network.
    ASSERT_EQ(testing::runProgram({"ip", "route", "replace", "default", "via", "10.77.0.2", "dev", "v0"}), 0);

    fixtures::TempFolder folder;
    const fs::path data = folder / "data";
    const fs::path state = folder / "state";
    fs::create_directories(data);
    fs::create_directories(state);
    const fs::path keyFile = state / "keys" / "secret_encryption_key";
    const fs::path pin = folder / "key.cer";

    fixtures::FakeRobotServer server(fixtures::TestCertificate::generate("signal-venue"),
                                     world->announcedAddress(), kPort);
    server.certificate().writeDer(pin);
    world->publish(kServiceName, "_http._tcp", kPort);
    fixtures::storeConnection(data, keyFile,
                              {.serviceName = kServiceName, .password = "s3cret", .name = kServiceName});

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        if (!text.starts_with("DBUS_") && !text.starts_with("TALLYVANE_") && !text.starts_with("QT_QPA"))
            environment.emplace_back(text);
    }
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    environment.push_back("DBUS_SYSTEM_BUS_ADDRESS=" + world->busAddress());
    environment.push_back("TALLYVANE_DATA_DIR=" + data.string());
    environment.push_back("TALLYVANE_STATE_DIR=" + state.string());
    environment.push_back("TALLYVANE_KEY_FILE=" + keyFile.string());
    environment.push_back("TALLYVANE_PINNED_CERTIFICATE=" + pin.string());
    const fs::path log = folder / "app.log";
    const pid_t app = testing::spawnLogged({TALLYVANE_HOST_PROGRAM}, environment, log);
    ASSERT_GT(app, 0);

    // Connected, and the first screen's first request is in: the link is in use when the signal comes.
    const bool inUse = server.waitUntil(
        [&] { return server.openSessionCount() == 1 && !server.receivedTexts().empty(); }, 60s);
    if (!inUse) {
        ::kill(app, SIGKILL);
        waitForExit(app, 10s);
        FAIL() << "the app never used its link; its log:\n" << readFile(log);
    }

    ::kill(app, GetParam().signal);
    const auto status = waitForExit(app, 30s);
    if (!status) {
        ::kill(app, SIGKILL);
        waitForExit(app, 10s);
        FAIL() << "the app did not end on the signal; its log:\n" << readFile(log);
    }
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    ASSERT_TRUE(server.waitUntil([&] { return !server.closeFramesFromClient().empty(); }, 10s))
        << "no close frame; the app's log:\n"
        << readFile(log);
    EXPECT_EQ(server.closeFramesFromClient().front().code, 1000);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalLinkTest,
                         ::testing::Values(SignalCase{"Sigterm", SIGTERM}, SignalCase{"Sigint", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::host
