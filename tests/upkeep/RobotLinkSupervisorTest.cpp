/*
 * Tests the supervisor that keeps the robot-server link in line with the settings: it reacts to
 * changed settings, checks the link at intervals, browses for servers and reports why a link is
 * missing. Settings enter through the state store, discovered servers through the mDNS fake and
 * the store, and connects end in the client fake, whose status the relay carries back into the
 * store. Nearly all tests therefore start both supervisor and relay, then change the settings or
 * resume supervision. Timing is exact, because the manual clock moves only in advance().
 */
#include "core/upkeep/RobotLinkSupervisor.h"

#include "core/upkeep/ConnectionConfigTerms.h"
#include "tests/upkeep/UpkeepFixture.h"

#include <boost/asio/error.hpp>
#include <boost/system/system_error.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyvane::upkeep {
namespace {

using models::RobotServerConnectionConfig;
using models::ZorvClientConnectionStatusEnum;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using utility::LogLevel;
using namespace testing;  // NOLINT: the fixture's helpers
using namespace std::chrono_literals;

// What the root screen starts with the link: the supervisor, and the relay that mirrors the link status into
// the state store. Discovery is allowed from the first pass on.
class LinkFixture : public UpkeepFixture {
public:
    // Reacting to changed settings needs only this start; the periodic checks and the browsing
    // begin with resume(). Tests of a settings change leave resume() out so that the checks cannot
    // add connects of their own.
    void create() {
        robotLink().start();
        linkEvents().start();
        settle();
    }
    void resume() {
        // The gate is asked before each browse; this one always agrees.
        robotLink().resume([] { return true; });
        settle();
    }
};

class RobotLinkSupervisorTest : public ::testing::Test, public LinkFixture {};

TEST(RobotLinkSupervisorOptionsTest, DefaultsAreTheProductPeriods) {
    RobotLinkSupervisor::Options options;
    EXPECT_EQ(options.discoveryPeriod, 3000ms);
    EXPECT_EQ(options.connectionCheckPeriod, 1000ms);
    EXPECT_EQ(options.connectTimeout, 5000ms);
    EXPECT_EQ(options.notFoundAfter, 6000ms);
}

// One change of the current connection and the calls it should cause. The three counts are totals
// since the fixture was made, and an empty linkState leaves the final state unchecked.
struct ChangeCase {
    std::string name;
    std::optional<RobotServerConnectionConfig> before;
    std::optional<RobotServerConnectionConfig> after;
    bool reconnectsAllowed;
    int disconnects;
    std::size_t connects;
    std::size_t tokens;
    std::optional<ZorvClientConnectionStatusEnum> linkState;
};

class ConfigurationChangeTest : public ::testing::TestWithParam<ChangeCase>, public LinkFixture {};

TEST_P(ConfigurationChangeTest, DisconnectsConnectsAndRegistersAsTheChangeNeeds) {
    const auto& param = GetParam();
    haveSettings(settingsWith(param.before));
    // Both servers are known beforehand, so a missing connect is due to the change itself, except
    // for Zorv-Z, which is deliberately never discovered.
    discover("Zorv-A", {"10.77.0.1"});
    discover("Zorv-B", {"10.77.0.2"});
    // The supervisor reads this flag through a pointer held by the fixture, so setting the value
    // is enough.
    reconnectAllowed = param.reconnectsAllowed;
    create();
    // Settings already loaded at the start are not acted on again.
    ASSERT_EQ(client.disconnectCount(), 0);
    // These are assertions that end the test, since the totals checked below would mean nothing if
    // the start had already caused calls.
    ASSERT_EQ(connects(), 0U);
    ASSERT_EQ(tokensSent(), 0U);
    // A case that begins with a robot server begins with a live link. The status goes through the
    // client and the relay, as a real one would, and not straight into the store.
    if (param.before && isRobotServerConfig(*param.before))
        client.emitStatus(ZorvClientConnectionStatusEnum::CONNECTED);
    settle();

    auto changed = settingsWith(param.after);
    changed.fullScreen = true;  // a different record even when the connection stays the same
    changeSettings(changed);
    settle();

    EXPECT_EQ(client.disconnectCount(), param.disconnects);
    EXPECT_EQ(connects(), param.connects);
    if (param.connects > 0) {
        // Compares the whole configuration, so a connect to the right server with the old access
        // code or organization would fail here.
        EXPECT_EQ(client.connectedConfigs().back(), param.after);
    }
    EXPECT_EQ(tokensSent(), param.tokens);
    if (param.linkState) {
        EXPECT_EQ(appState.serverConnectionState.value(), *param.linkState);
    }
}

// Tokens follow the access code: the cases expecting one registration move to a configuration that
// carries a code, and robotConfig() has none unless it is given. Leaving a robot server for no
// connection or for an access code alone counts two disconnects, while moving on to another robot
// server counts one. With reconnects not allowed, the link is left alone but the token is still
// registered.
INSTANTIATE_TEST_SUITE_P(
    Matrix, ConfigurationChangeTest,
    ::testing::Values(ChangeCase{"RobotToRobot", robotConfig("Zorv-A"),
                                 robotConfig("Zorv-B", "org-b", "AC-B"), true, 1, 1, 1,
                                 ZorvClientConnectionStatusEnum::CONNECTED},
                      ChangeCase{"RobotToNone", robotConfig("Zorv-A"), std::nullopt, true, 2, 0, 0,
                                 ZorvClientConnectionStatusEnum::DISCONNECTED},
                      ChangeCase{"RobotToAccessCodeOnly", robotConfig("Zorv-A"), accessCodeConfig("org-c"),
                                 true, 2, 0, 1, ZorvClientConnectionStatusEnum::DISCONNECTED},
                      ChangeCase{"NoneToRobot", std::nullopt, robotConfig("Zorv-A"), true, 0, 1, 0,
                                 ZorvClientConnectionStatusEnum::CONNECTED},
                      ChangeCase{"SameValueTwice", robotConfig("Zorv-A"), robotConfig("Zorv-A"), true, 0, 0,
                                 0, ZorvClientConnectionStatusEnum::CONNECTED},
                      ChangeCase{"UndiscoveredRobot", robotConfig("Zorv-A"), robotConfig("Zorv-Z", "org-z"),
                                 true, 1, 0, 0, ZorvClientConnectionStatusEnum::DISCONNECTED},
                      ChangeCase{"ReconnectsNotAllowed", robotConfig("Zorv-A"),
                                 robotConfig("Zorv-B", "org-b", "AC-B"), false, 0, 0, 1, std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST_F(RobotLinkSupervisorTest, AFailedConnectIsLoggedAndTheTokenStillRegistered) {
    haveSettings(settingsWith(std::nullopt));
    discover("Zorv-A", {"10.77.0.1"});
    client.onConnect = [](RobotServerConnectionConfig) -> utility::Awaitable<void> {
        throw std::runtime_error("handshake refused");
        // Never reached, but it makes the lambda a coroutine, so the exception is raised when the
        // connect is awaited and not by the call that creates it.
        co_return;
    };
    create();
    // The access code matters here: without one there would be no token to register, and the last
    // check could not tell whether the failed connect had cut the work short.
    changeSettings(settingsWith(robotConfig("Zorv-A", "org-a", "AC-A")));
    settle();
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                Contains("Error connecting to robot server after config change"));
    EXPECT_EQ(tokensSent(), 1U);
}

TEST_F(RobotLinkSupervisorTest, AConnectThatHangsIsGivenUpAfterItsTimeLimit) {
    haveSettings(settingsWith(std::nullopt));
    discover("Zorv-A", {"10.77.0.1"});
    client.onConnect = [](RobotServerConnectionConfig) -> utility::Awaitable<void> {
        co_await untilCancelled();
    };
    create();
    changeSettings(settingsWith(robotConfig("Zorv-A")));
    // There is no settle() after the change, so work queued on io first runs after the clock's
    // first 100 ms step. A connect begun then reaches its 5000 ms limit at 5100 ms, which the two
    // advances of 4900 and 200 ms enclose.
    advance(4900ms);
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                Not(Contains("Error connecting to robot server after config change")));
    advance(200ms);
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                Contains("Error connecting to robot server after config change"));
    // Giving up must also leave the store at disconnected, so that the screens do not go on
    // showing an attempt.
    EXPECT_EQ(appState.serverConnectionState.value(), ZorvClientConnectionStatusEnum::DISCONNECTED);
}

// The announced list and the looked-up address are separate sources, and connectedIp is what the
// client says it is connected to. A reconnect is due only when that address matches neither
// source.
struct AddressCase {
    std::string name;
    std::vector<std::string> announced;
    std::string lookedUp;
    std::optional<std::string> connectedIp;
    bool reconnects;
};

class SupervisionAddressTest : public ::testing::TestWithParam<AddressCase>, public LinkFixture {};

TEST_P(SupervisionAddressTest, ReconnectsOnlyWhenConnectedOutsideTheAnnouncedAddresses) {
    const auto& param = GetParam();
    haveSettings(settingsWith(robotConfig("Zorv-A")));
    create();
    // Filled in by hand and not with discover(), which would always make the looked-up address the
    // first announced one.
    mdns.addresses["Zorv-A"] = param.lookedUp;
    appState.upsertMdnsService(
        models::MdnsServiceInfo::fromResolved("Zorv-A", "_http._tcp.", "zorv.local", 8443, param.announced));
    client.emitStatus(ZorvClientConnectionStatusEnum::CONNECTED);
    // Set before resume(), because the first check runs at once and would otherwise see no
    // connected address.
    client.connectedIp = param.connectedIp;
    resume();
    advance(5000ms);
    // With a check period of 1000 ms, checks fall at 0, 1, 2, 3, 4 and 5 seconds. In the moved
    // case each of them finds the mismatch again and connects, which gives six.
    EXPECT_EQ(connects(), param.reconnects ? 6U : 0U);
}

// The dual-stack case is connected over the address that the lookup does not return, so the
// announced list has to be consulted too. The next three differ only in spelling: brackets and
// upper case, an IPv4 address mapped into IPv6, and a zone after the percent sign. Only the last
// case is truly a different address.
INSTANTIATE_TEST_SUITE_P(
    Addresses, SupervisionAddressTest,
    ::testing::Values(
        AddressCase{"SameIpv4", {"10.77.0.1"}, "10.77.0.1", "10.77.0.1", false},
        AddressCase{
            "ConnectedOverIpv6OfADualStackService", {"10.77.0.1", "fd00::1"}, "10.77.0.1", "fd00::1", false},
        AddressCase{"OtherSpellingOfIpv6", {"fd00:0:0::1"}, "fd00::1", "[FD00::1]", false},
        AddressCase{"Ipv4InsideIpv6", {"10.77.0.1"}, "10.77.0.1", "::ffff:10.77.0.1", false},
        AddressCase{"ZoneSuffix", {"fe80::1"}, "fe80::1", "fe80::1%v0", false},
        AddressCase{"MovedElsewhere", {"10.77.0.9"}, "10.77.0.9", "10.77.0.1", true}),
    [](const auto& info) { return info.param.name; });

TEST_F(RobotLinkSupervisorTest, SupervisionLogsAFailedReconnectAndTriesAgain) {
    haveSettings(settingsWith(robotConfig("Zorv-A")));
    discover("Zorv-A", {"10.77.0.1"});
    client.onConnect = [](RobotServerConnectionConfig) -> utility::Awaitable<void> {
        throw std::runtime_error("server gone");
        co_return;
    };
    create();
    resume();
    // Checks at 0, 1000 and 2000 ms each fail and log, giving three lines. A failure that ended
    // the supervision loop would leave just one.
    advance(2000ms);
    auto errors = log.messages(LogLevel::ERROR);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Error reconnecting to server: server gone"), 3);
}

TEST_F(RobotLinkSupervisorTest, DiscoveryAsksItsGateEveryPassAndStopEndsTheLastBrowse) {
    haveSettings(settingsWith(robotConfig("Zorv-A")));
    create();
    // The gate below captures these two locals by reference, so it must not be asked once the test
    // body has ended; the stop() further down sees to that.
    bool allowed = false;
    int asked = 0;
    robotLink().resume([&] {
        ++asked;
        return allowed;
    });
    settle();
    EXPECT_EQ(asked, 1);
    // A refusal skips only this pass: no browse is begun, yet the gate is asked again one period
    // later.
    EXPECT_EQ(mdns.discoveryStarts, 0);
    allowed = true;
    // Exactly one discovery period of 3000 ms, so the second pass comes now and is allowed to
    // browse.
    advance(3000ms);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(mdns.runningBrowses, 1);

    robotLink().stop();
    settle();
    EXPECT_EQ(mdns.runningBrowses, 0);
    // More than three further periods pass without the gate being asked.
    advance(10'000ms);
    EXPECT_EQ(asked, 2);
    // No coroutine may still be waiting on the manual clock, which would mean a loop had outlived
    // stop().
    EXPECT_EQ(clock.sleeperCount(), 0U);
}

// A move away from the server Zorv-A, and whether the data received from it must go.
struct ForgetCase {
    std::string name;
    std::optional<RobotServerConnectionConfig> after;
    bool forgets;
};

class VenueChangeTest : public ::testing::TestWithParam<ForgetCase>, public LinkFixture {};

// What the previous venue's server sent goes the moment another venue becomes current, before any attempt
// to reach the new one (which may never succeed); a change within the same venue keeps it.
TEST_P(VenueChangeTest, ForgetsThePreviousVenuesDataOnlyForAnotherVenue) {
    haveSettings(settingsWith(robotConfig("Zorv-A")));
    discover("Zorv-A", {"10.77.0.1"});
    // The new venue's server never answers the connect: only the forgetting can have cleared the list.
    client.onConnect = [](RobotServerConnectionConfig) -> utility::Awaitable<void> {
        // Keeps the connect pending for the rest of the test. It ends when the fixture destroys
        // the supervisor and settles.
        co_await untilCancelled();
    };
    create();
    // Stands for data the first server sent. The loaded flag is seeded too, because an emptied
    // list still marked as loaded would read as a venue with no tasks.
    appState.pendingTasks.setValue({models::PendingTask{.id = "a-1"}});
    appState.pendingTasksLoaded.setValue(true);
    appState.setRobots({models::Robot{.id = "robot-a"}}, "test");

    changeSettings(settingsWith(GetParam().after));
    settle();

    EXPECT_EQ(appState.pendingTasks.value().empty(), GetParam().forgets);
    EXPECT_EQ(appState.pendingTasksLoaded.value(), !GetParam().forgets);
    EXPECT_EQ(appState.getRobots().empty(), GetParam().forgets);
}

// The last case keeps the service name Zorv-A and changes only the organization id, from org-robot
// to org-learnt. That is the same venue, so the tasks and robots stay; comparing whole
// configurations would wrongly drop them.
INSTANTIATE_TEST_SUITE_P(Changes, VenueChangeTest,
                         ::testing::Values(ForgetCase{"AnotherRobotServer", robotConfig("Zorv-B"), true},
                                           ForgetCase{"TheCurrentOneDeleted", std::nullopt, true},
                                           ForgetCase{"AnAccessCodeOnlyConnection", accessCodeConfig("org-c"),
                                                      true},
                                           ForgetCase{"SameServerItsOrganizationLearnt",
                                                      robotConfig("Zorv-A", "org-learnt"), false}),
                         [](const auto& info) { return info.param.name; });

// A way for the connect to fail and the reason it should leave in the store.
struct ProblemCase {
    std::string name;
    std::function<utility::Awaitable<void>()> connect;
    models::LinkProblem problem;
};

class LinkProblemTest : public ::testing::TestWithParam<ProblemCase>, public LinkFixture {};

// A failed connect leaves its reason for the band, and the next connect that succeeds takes it away.
TEST_P(LinkProblemTest, AFailedConnectLeavesItsReasonUntilALinkIsMade) {
    haveSettings(settingsWith(std::nullopt));
    discover("Zorv-A", {"10.77.0.1"});
    auto connecting = GetParam().connect;
    // The connect function is captured by value, so the client owns a copy that stays valid while
    // the connect is pending.
    client.onConnect = [connecting](RobotServerConnectionConfig) { return connecting(); };
    create();
    changeSettings(settingsWith(robotConfig("Zorv-A")));
    // Long enough for the slowest case: a connect that starts after the first 100 ms step runs
    // into its 5000 ms limit at 5100 ms. The other cases fail at once and keep their reason
    // meanwhile, since no checks run before resume().
    advance(5100ms);
    EXPECT_EQ(appState.linkProblem.value(), GetParam().problem);

    // Without a handler the client fake connects successfully.
    client.onConnect = nullptr;
    // The first check runs without moving the clock, finds the link down and connects, which
    // clears the reason.
    resume();
    EXPECT_EQ(appState.serverConnectionState.value(), ZorvClientConnectionStatusEnum::CONNECTED);
    EXPECT_EQ(appState.linkProblem.value(), models::LinkProblem::NONE);
}

// A refusal by the host and silence until the limit are told apart, as they call for different
// advice. An exception with no known network cause leaves no reason instead of a misleading one;
// that case still fails to connect and differs only in what is reported.
INSTANTIATE_TEST_SUITE_P(Failures, LinkProblemTest,
                         ::testing::Values(ProblemCase{"ConnectionRefused",
                                                       []() -> utility::Awaitable<void> {
                                                           throw boost::system::system_error(
                                                               boost::asio::error::connection_refused);
                                                           co_return;
                                                       },
                                                       models::LinkProblem::REFUSED},
                                           ProblemCase{"NoAnswerInTime",
                                                       []() -> utility::Awaitable<void> {
                                                           co_await untilCancelled();
                                                       },
                                                       models::LinkProblem::NO_ANSWER},
                                           ProblemCase{"NothingToSay",
                                                       []() -> utility::Awaitable<void> {
                                                           throw std::runtime_error("something odd");
                                                           co_return;
                                                       },
                                                       models::LinkProblem::NONE}),
                         [](const auto& info) { return info.param.name; });

// A server nobody announces counts as not found only once a browse has had its time: at a start or right
// after a switch, the band does not yet say so.
TEST_F(RobotLinkSupervisorTest, AnUnannouncedServerIsNotFoundOnlyAfterTheBrowseHadItsTime) {
    haveSettings(settingsWith(robotConfig("Zorv-A")));
    discover("Zorv-A", {"10.77.0.1"});
    create();
    resume();
    // The starting point is a known, reachable server, so a problem seen later can only come from
    // the switch.
    ASSERT_EQ(appState.linkProblem.value(), models::LinkProblem::NONE);

    changeSettings(settingsWith(robotConfig("Zorv-Gone")));
    // The checks come every second: the last one inside the browsing's six seconds says nothing yet, the
    // first one after them says not found.
    advance(5500ms);
    EXPECT_EQ(appState.linkProblem.value(), models::LinkProblem::NONE);
    // This brings the time since the switch to 7000 ms, beyond the 6000 ms limit and with at least
    // one more check behind it.
    advance(1500ms);
    EXPECT_EQ(appState.linkProblem.value(), models::LinkProblem::NOT_FOUND);

    // Discovery supplies both the record and an address. Nothing is told to the supervisor
    // directly: its next check, at most 1000 ms later, notices the server and withdraws the
    // problem.
    discover("Zorv-Gone", {"10.77.0.5"});
    advance(1000ms);
    EXPECT_EQ(appState.linkProblem.value(), models::LinkProblem::NONE);
}

}  // namespace
}  // namespace tallyvane::upkeep
