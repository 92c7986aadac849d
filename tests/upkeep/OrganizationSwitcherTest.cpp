/*
 * Tests what happens when staff tap a notification of another organization and when a connection
 * gets signed out. A tap is a payload put into the app state; the switcher waits for the user
 * settings if need be, looks up the organization among the saved connections, stores it as the
 * current one and clears the tap. Signing out is called directly, and its effects are read from
 * the fake services and the list of unshown messages. Time is moved by hand, so the waits cost no
 * real time.
 */
#include "core/upkeep/OrganizationSwitcher.h"

#include "tests/upkeep/UpkeepFixture.h"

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

// The switcher handling taps from the start.
class SwitcherFixture : public UpkeepFixture {
public:
    // Each test chooses whether the settings exist before this call, which decides whether the
    // first tap is handled at once or has to wait.
    void create() {
        organizations().start();
        settle();
    }
};

class OrganizationSwitcherTest : public ::testing::Test, public SwitcherFixture {};

TEST(OrganizationSwitcherOptionsTest, DefaultsAreTheProductPeriods) {
    // The test of a tap without settings steps over this limit with fixed times, so a changed
    // default needs changes there too.
    EXPECT_EQ(OrganizationSwitcher::Options{}.userSettingsReadyTimeout, 5000ms);
}

// One tap and its outcome. The warnings and errors are complete lists, so an empty one means that
// nothing may be logged at that level.
struct TapCase {
    std::string name;
    std::map<std::string, std::string> payload;
    bool failSaves;
    std::optional<RobotServerConnectionConfig> expectedCurrent;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
    bool switched;
};

const RobotServerConnectionConfig kCurrent = robotConfig("Zorv-A", "org-a");
// Shares org-b with kSavedSecond and differs in the access code, so the result shows which of two
// matching entries was taken.
const RobotServerConnectionConfig kSavedFirst = accessCodeConfig("org-b", "AC-first");
const RobotServerConnectionConfig kSavedSecond = accessCodeConfig("org-b", "AC-second");

class NotificationTapTest : public ::testing::TestWithParam<TapCase>, public SwitcherFixture {};

TEST_P(NotificationTapTest, SwitchesOnlyToAKnownOtherOrganization) {
    const auto& param = GetParam();
    haveSettings(settingsWith(kCurrent, {kCurrent, kSavedFirst, kSavedSecond}));
    utilityService.locked([&] {
        // Set before the switcher starts, so the one save that a tap leads to already meets the
        // failure.
        utilityService.failSaves = param.failSaves;
        return 0;
    });
    create();

    appState.pendingNotificationClick.setValue(param.payload);
    settle();

    // After a failed save the current connection must still be the old one: the switch counts once
    // it is stored, not before.
    EXPECT_EQ(appState.userSettings().currentRobotServerConnectionConfig, param.expectedCurrent);
    // The tap is cleared whatever came of it, also after a failed save, so it can't be handled a
    // second time.
    EXPECT_EQ(appState.pendingNotificationClick.value(), std::nullopt);
    EXPECT_EQ(log.messages(LogLevel::WARNING), param.warnings);
    EXPECT_EQ(log.messages(LogLevel::ERROR), param.errors);
    auto infos = log.messages(LogLevel::INFO);
    EXPECT_THAT(infos, Contains(HasSubstr("Notification clicked, Notification payloadData: ")));
    // Counts exact matches, so a switch has to be reported once, and a save that failed must not
    // be reported as a switch.
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "Switched current organization to organizationId=org-b"),
              param.switched ? 1 : 0);
}

// A missing or blank id and the current organization are passed over without a warning. The
// unknown org-x gives a warning and no switch. For org-b two saved connections match, and the
// first in the list, AC-first, becomes the current one. If storing it fails, org-a stays and an
// error is logged.
INSTANTIATE_TEST_SUITE_P(
    Taps, NotificationTapTest,
    ::testing::Values(
        TapCase{"MissingId", {{"title", "Hello"}}, false, kCurrent, {}, {}, false},
        TapCase{"BlankId", {{"organizationId", " \t "}}, false, kCurrent, {}, {}, false},
        TapCase{"CurrentOrganization", {{"organizationId", "org-a"}}, false, kCurrent, {}, {}, false},
        TapCase{"UnknownOrganization",
                {{"organizationId", "org-x"}},
                false,
                kCurrent,
                {"No saved organization config found for organizationId=org-x"},
                {},
                false},
        TapCase{
            "KnownOrganizationFirstInList", {{"organizationId", "org-b"}}, false, kSavedFirst, {}, {}, true},
        TapCase{"SaveFails",
                {{"organizationId", "org-b"}},
                true,
                kCurrent,
                {},
                {"Failed to switch to organizationId=org-b"},
                false}),
    [](const auto& info) { return info.param.name; });

TEST_F(OrganizationSwitcherTest, ATapBeforeAnySettingsIsDroppedAfterTheWaitAndLaterTapsStillWork) {
    create();
    appState.pendingNotificationClick.setValue(
        std::map<std::string, std::string>{{"organizationId", "org-b"}});
    // After 4900 ms the limit of 5000 ms hasn't passed, so nothing may be logged yet. The next 200
    // ms bring the total to 5100 ms and end the wait.
    advance(4900ms);
    EXPECT_TRUE(log.messages(LogLevel::WARNING).empty());
    advance(200ms);
    EXPECT_EQ(log.messages(LogLevel::WARNING),
              std::vector<std::string>{"User settings not ready; skipping notification click handling"});
    EXPECT_EQ(appState.pendingNotificationClick.value(), std::nullopt);

    // The settings exist now, so the second tap needs no waiting: settle() without moving the
    // clock is enough. It also shows that the timeout ended the handling of one tap and not the
    // switcher.
    haveSettings(settingsWith(kCurrent, {kCurrent, kSavedFirst}));
    appState.pendingNotificationClick.setValue(
        std::map<std::string, std::string>{{"organizationId", "org-b"}});
    settle();
    EXPECT_EQ(appState.userSettings().currentRobotServerConnectionConfig, kSavedFirst);
}

TEST_F(OrganizationSwitcherTest, ATapThatArrivesWhileAnotherIsHandledIsNotLost) {
    create();
    appState.pendingNotificationClick.setValue(
        std::map<std::string, std::string>{{"organizationId", "org-x"}});
    settle();
    // The first tap is still waiting for the settings at this point. The second one must be kept
    // and not be wiped when the first is cleared.
    appState.pendingNotificationClick.setValue(
        std::map<std::string, std::string>{{"organizationId", "org-b"}});
    settle();
    // Releases the waiting tap. The warning about org-x proves that the first tap was handled, and
    // the switch to org-b that the second came after it.
    haveSettings(settingsWith(kCurrent, {kCurrent, kSavedFirst}));
    settle();
    EXPECT_EQ(log.messages(LogLevel::WARNING),
              std::vector<std::string>{"No saved organization config found for organizationId=org-x"});
    EXPECT_EQ(appState.userSettings().currentRobotServerConnectionConfig, kSavedFirst);
    EXPECT_EQ(appState.pendingNotificationClick.value(), std::nullopt);
}

TEST_F(OrganizationSwitcherTest, ASwitchedOrganizationReconnectsThroughTheSettings) {
    const auto other = robotConfig("Zorv-B", "org-b");
    haveSettings(settingsWith(kCurrent, {kCurrent, other}));
    // The address of Zorv-B has to be known for the connect to find it. Zorv-A is not announced in
    // this test.
    discover("Zorv-B", {"10.77.0.2"});
    // The supervisor follows the stored connection the switch changes.
    robotLink().start();
    create();
    appState.pendingNotificationClick.setValue(
        std::map<std::string, std::string>{{"organizationId", "org-b"}});
    settle();
    // Stops the test if there was no connect, because back() on an empty list would be undefined.
    ASSERT_EQ(connects(), 1U);
    EXPECT_EQ(client.connectedConfigs().back(), other);
}

struct SignOutCase {
    std::string name;
    models::SignOutRequest::Reason reason;
    RobotServerConnectionConfig config;
    // Makes storing the sign-out fail. The message has to appear all the same, since staff need to
    // know that the password was refused.
    bool signOutFails;
    // The message staff are left with; none when empty.
    std::vector<tallyvane::app::UnshownMessage> messages;
};

// Takes its argument by value and changes that copy, so the caller's configuration keeps its name.
RobotServerConnectionConfig unnamed(RobotServerConnectionConfig config) {
    config.name.reset();
    return config;
}

class SignOutTest : public ::testing::TestWithParam<SignOutCase>, public SwitcherFixture {};

// A venue's server that refuses the stored password signs the connection out and says so above every
// screen, naming the connection, never its password; a refusal of the cloud leaves no such message. The same
// refusal twice leaves one message.
TEST_P(SignOutTest, APasswordRefusedByTheServerLeavesAMessageThatSaysWhatToDo) {
    const auto& param = GetParam();
    haveSettings(settingsWith(param.config));
    utilityService.failSignOut = param.signOutFails;
    create();
    // The second request equals the first and starts after settle() has let that one finish, so
    // the two don't overlap.
    for (int time = 0; time < 2; ++time) {
        asio::co_spawn(io, organizations().signOut({param.config, param.reason}), asio::detached);
        settle();
    }
    // Both rounds must try to sign out and to disconnect, also when storing fails. What the
    // repetition must not do is add a second message, which the comparison of the whole list below
    // checks.
    EXPECT_EQ(utilityService.signedOut.size(), 2U);
    EXPECT_EQ(client.disconnectCount(), 2);
    EXPECT_EQ(appState.unshownMessages.value(), param.messages);
    for (const auto& message : appState.unshownMessages.value())
        EXPECT_THAT(message.title + message.message, Not(HasSubstr("secret")));
}

// Expected texts have the form <key:argument>. The argument here is the connection's name, Venue.
const std::vector<tallyvane::app::UnshownMessage> kRefusedVenue{
    {.title = "<signed_out_of_named_venue:Venue>", .message = "<venue_server_refused_password>"}};

// A refused password leaves the same message whether or not the sign-out could be stored. Without
// a name the title falls back to the service name, so Zorv-A stands where Venue stood. A refusal
// by the cloud still signs out and disconnects but expects an empty message list.
INSTANTIATE_TEST_SUITE_P(
    Reasons, SignOutTest,
    ::testing::Values(
        SignOutCase{"ServerRefusedThePassword", models::SignOutRequest::Reason::SERVER_REFUSED_PASSWORD,
                    robotConfig("Zorv-A"), false, kRefusedVenue},
        SignOutCase{"TheSignOutCouldNotBeStored", models::SignOutRequest::Reason::SERVER_REFUSED_PASSWORD,
                    robotConfig("Zorv-A"), true, kRefusedVenue},
        SignOutCase{
            "AnUnnamedConnectionGoesByItsServer",
            models::SignOutRequest::Reason::SERVER_REFUSED_PASSWORD,
            unnamed(robotConfig("Zorv-A")),
            false,
            {{.title = "<signed_out_of_named_venue:Zorv-A>", .message = "<venue_server_refused_password>"}}},
        SignOutCase{"TheCloudRefused",
                    models::SignOutRequest::Reason::CLOUD_REFUSED,
                    accessCodeConfig("org-c"),
                    false,
                    {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::upkeep
