/*
 * Checks the lookup of a service's address by name and the browse that fills the list behind it.
 * The table cases put a hand-made list into an AppState and ask for an address, with no daemon
 * involved. The discovery tests publish a service, run startDiscovery on a pool and wait for a log
 * line before they read the AppState. The last test browses where no daemon answers and expects an
 * error with the list kept. The bus address is an environment variable of the whole process, so
 * the order of the suites matters.
 */
#include "core/robotlink/MdnsService.h"

#include "core/app/AppState.h"
#include "core/utility/IoPool.h"
#include "tests/fixtures/AvahiNamespace.h"
#include "tests/robotlink/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace tallyvane::robotlink {
namespace {

using models::MdnsServiceInfo;
using testing::RecordingLogSink;
using testing::runOn;
using utility::LogLevel;

MdnsServiceInfo entry(std::string name, std::vector<std::string> addresses) {
    return MdnsServiceInfo::fromResolved(std::move(name), "_http._tcp", "host.local", 8443,
                                         std::move(addresses));
}

struct LookupCase {
    friend void PrintTo(const LookupCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::vector<MdnsServiceInfo> list;
    const char* serviceName;
    std::optional<std::string> expected;
    std::optional<std::string> warning;
};

class MdnsLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(MdnsLookupTest, AnswersFromTheDiscoveredList) {
    RecordingLogSink log;
    utility::IoPool pool(1);
    app::AppState appState;
    appState.setMdnsServices(GetParam().list);
    MdnsService service(appState);
    EXPECT_EQ(runOn(pool.executor(), service.getServiceIpAddress(GetParam().serviceName)),
              GetParam().expected);
    if (GetParam().warning) {
        EXPECT_TRUE(log.has(LogLevel::WARNING, *GetParam().warning));
    }
    EXPECT_EQ(appState.getMdnsServices(), GetParam().list);
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, MdnsLookupTest,
    ::testing::Values(
        LookupCase{
            "Ipv4AfterIpv6IsPreferred", {entry("Venue", {"fe80::1", "10.0.0.5"})}, "Venue", "10.0.0.5", {}},
        LookupCase{"OnlyIpv6GivesTheFirst", {entry("Venue", {"fe80::1", "fe80::2"})}, "Venue", "fe80::1", {}},
        LookupCase{"FirstIpv4OfSeveral", {entry("Venue", {"10.0.0.5", "10.0.0.6"})}, "Venue", "10.0.0.5", {}},
        LookupCase{"FirstEntryOfTheName",
                   {entry("Other", {"10.0.0.1"}), entry("Venue", {"10.0.0.2"}), entry("Venue", {"10.0.0.3"})},
                   "Venue",
                   "10.0.0.2",
                   {}},
        LookupCase{"NameDiffersInCase",
                   {entry("Venue", {"10.0.0.5"})},
                   "venue",
                   std::nullopt,
                   "Service not found: venue"},
        LookupCase{"NameWithBlank",
                   {entry("Venue", {"10.0.0.5"})},
                   "Venue ",
                   std::nullopt,
                   "Service not found: Venue "},
        LookupCase{"EmptyList", {}, "Venue", std::nullopt, "Service not found: Venue"},
        LookupCase{"NoAddresses",
                   {entry("Venue", {})},
                   "Venue",
                   std::nullopt,
                   "No addresses found for service: Venue"}),
    [](const auto& info) { return std::string(info.param.name); });

// Discovery against a real avahi-daemon in a private network namespace; the test process stays outside and
// reaches the daemon through the namespace's bus socket.
class MdnsDiscoveryTest : public ::testing::Test {
protected:
    // One namespace serves the whole suite. When it cannot start, s_world stays null and SetUp
    // shows s_whyNot. The bus address has to be in the environment before a test first connects.
    static void SetUpTestSuite() {
        s_world = fixtures::AvahiNamespace::start(s_whyNot).release();
        if (s_world) ::setenv("DBUS_SYSTEM_BUS_ADDRESS", s_world->busAddress().c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete s_world;
        s_world = nullptr;
    }
    // Skipping here keeps the test body from running, so the tests use s_world without a check of
    // their own.
    void SetUp() override {
        if (!s_world) GTEST_SKIP() << s_whyNot;
    }

    static inline fixtures::AvahiNamespace* s_world = nullptr;
    static inline std::string s_whyNot;
};

bool hasEntry(const std::vector<MdnsServiceInfo>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.name == name; });
}

// A list line of the browse that names (or no longer names) the service.
auto listLine(std::string prefix, std::string name, bool present) {
    // Captures copies, because the returned lambda outlives the parameters. The comma after the
    // name keeps "Venue" from matching "name=Venue Server,". With present false the line must
    // still start with the prefix.
    return [=](const testing::LogLine& line) {
        return line.message.rfind(prefix, 0) == 0 &&
               (line.message.find("name=" + name + ",") != std::string::npos) == present;
    };
}

TEST_F(MdnsDiscoveryTest, PublishedServiceIsResolvedLookedUpAndRemoved) {
    RecordingLogSink log;
    utility::IoPool pool(2);
    app::AppState appState;
    MdnsService service(appState);
    int published = s_world->publish("Venue Server", "_http._tcp", 8443);
    // Declared last, so it is destroyed before the service, the state and the pool that the browse
    // uses.
    testing::Running discovery(pool.executor(), service.startDiscovery());

    // The browse fills the list on the pool's threads, so the test waits for the logged line
    // before it reads the list.
    ASSERT_TRUE(log.waitFor(listLine("resolved scannedServices: ", "Venue Server", true)));
    auto list = appState.getMdnsServices();
    ASSERT_EQ(list.size(), 1u);
    // The key is the name followed by the type without its dot: "Venue Server" and "_http._tcp"
    // give "Venue Server_http_tcp".
    EXPECT_EQ(list[0].key, "Venue Server_http_tcp");
    EXPECT_EQ(list[0].type, "_http._tcp");
    EXPECT_EQ(list[0].port, 8443);
    // Exactly one address is expected, so IPv6 has to be off here; the test with two addresses
    // switches it off again when it ends.
    EXPECT_THAT(list[0].addresses, ::testing::ElementsAre(s_world->announcedAddress()));
    EXPECT_FALSE(list[0].host.empty());

    EXPECT_EQ(runOn(pool.executor(), service.getServiceIpAddress("Venue Server")),
              s_world->announcedAddress());
    EXPECT_EQ(runOn(pool.executor(), service.getServiceIpAddress("venue server")), std::nullopt);
    EXPECT_EQ(runOn(pool.executor(), service.getServiceIpAddress("Venue")), std::nullopt);

    s_world->unpublish(published);
    ASSERT_TRUE(log.waitFor(listLine("removed scannedServices: ", "Venue Server", false)));
    EXPECT_FALSE(hasEntry(appState.getMdnsServices(), "Venue Server"));
    EXPECT_EQ(runOn(pool.executor(), service.getServiceIpAddress("Venue Server")), std::nullopt);

    auto lines = log.messages();
    auto starts = [&](std::string_view prefix) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(starts("discovered service: DiscoveredService(name=Venue Server, type=_http._tcp"));
    EXPECT_TRUE(starts("resolved scannedServices: [MdnsServiceInfo(key=Venue Server_http_tcp"));
    EXPECT_TRUE(log.has(LogLevel::INFO, "removed scannedServices: []"));
    EXPECT_TRUE(discovery.cancelAndWait());
}

TEST_F(MdnsDiscoveryTest, CancellingTheBrowseKeepsTheList) {
    RecordingLogSink log;
    utility::IoPool pool(2);
    app::AppState appState;
    MdnsService service(appState);
    // Not withdrawn by this test, so it can still be listed in a later one, which therefore
    // searches by name. The first test expects a list of one entry and has to run before this one.
    s_world->publish("Kept Server", "_http._tcp", 8080);
    testing::Running discovery(pool.executor(), service.startDiscovery());
    ASSERT_TRUE(log.waitFor(listLine("resolved scannedServices: ", "Kept Server", true)));
    EXPECT_TRUE(discovery.cancelAndWait());
    EXPECT_TRUE(hasEntry(appState.getMdnsServices(), "Kept Server"));
}

// A service known at an IPv4 and an IPv6 address: both are gathered under it, and the lookup prefers IPv4.
TEST_F(MdnsDiscoveryTest, ServiceOnTwoAddressesGathersBothAndPrefersIpv4) {
    // Switches IPv6 off on each way out: the skip, a failed ASSERT or the normal end. It is
    // declared before the switch-on so that it covers the skip as well.
    struct Ipv6Off {
        ~Ipv6Off() { s_world->setIpv6(false); }
    } ipv6Off;
    if (!s_world->setIpv6(true)) GTEST_SKIP() << "the namespace's interface refused IPv6";
    RecordingLogSink log;
    utility::IoPool pool(2);
    app::AppState appState;
    MdnsService service(appState);
    int published = s_world->publish("Dual Server", "_http._tcp", 8443);
    testing::Running discovery(pool.executor(), service.startDiscovery());

    auto bothGathered = [&] {
        for (const auto& known : appState.getMdnsServices())
            if (known.name == "Dual Server" && known.addresses.size() == 2) return true;
        return false;
    };
    // The two addresses may come in separate steps, so a "resolved" line is only the moment to
    // look; the list itself decides.
    ASSERT_TRUE(log.waitFor([&](const testing::LogLine& line) {
        return line.message.rfind("resolved scannedServices: ", 0) == 0 && bothGathered();
    }));
    auto list = appState.getMdnsServices();
    auto dual = std::find_if(list.begin(), list.end(), [](const auto& e) { return e.name == "Dual Server"; });
    ASSERT_NE(dual, list.end());
    EXPECT_THAT(dual->addresses, ::testing::Contains(s_world->announcedAddress()));
    // Only the IPv6 address has a colon. The order of the two is left open.
    EXPECT_THAT(dual->addresses, ::testing::Contains(::testing::HasSubstr(":")));
    EXPECT_EQ(runOn(pool.executor(), service.getServiceIpAddress("Dual Server")),
              s_world->announcedAddress());

    s_world->unpublish(published);
    EXPECT_TRUE(discovery.cancelAndWait());
}

// Points the D-Bus system bus somewhere else for one test, and back.
class ScopedSystemBus {
public:
    explicit ScopedSystemBus(const std::string& address) {
        // Copied before setenv, which may invalidate the pointer getenv gave. An empty m_old means
        // the variable was not set, which differs from one set to an empty text.
        if (const char* old = std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) m_old = old;
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    }
    ~ScopedSystemBus() {
        if (m_old)
            ::setenv("DBUS_SYSTEM_BUS_ADDRESS", m_old->c_str(), 1);
        else
            ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }

private:
    std::optional<std::string> m_old;
};

// The bus library keeps the first bus address a process uses, so this stays after the namespace tests: run
// alone it meets no bus at all, run after them it meets the bus they have torn down.
TEST(MdnsUnavailableTest, NoDaemonEndsTheBrowseWithAClearErrorAndKeepsTheList) {
    ScopedSystemBus nowhere("unix:path=/nonexistent/tallyvane-test-bus");
    utility::IoPool pool(1);
    app::AppState appState;
    appState.setMdnsServices({entry("Venue", {"10.0.0.5"})});
    MdnsService service(appState);
    try {
        runOn(pool.executor(), service.startDiscovery());
        // FAIL returns from the test and by default throws nothing, so the catch below does not
        // swallow it. An exception of an unrelated type escapes and fails the test too.
        FAIL() << "browsed without a daemon";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("DNS-SD discovery is unavailable"));
    }
    EXPECT_EQ(runOn(pool.executor(), service.getServiceIpAddress("Venue")), "10.0.0.5");
}

}  // namespace
}  // namespace tallyvane::robotlink
