#include "core/views/app/AppViewModel.h"

#include "core/utility/TextForm.h"
#include "tests/app_view_model/AppViewModelFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyvane::views::app {
namespace {

using models::RobotServerConnectionConfig;
using models::UserSettings;
using robotlink::ZorvClientConnectionStatusEnum;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using utility::LogLevel;
using namespace testing;  // NOLINT: the fixture's helpers
using namespace std::chrono_literals;

UserSettings settingsWith(std::optional<RobotServerConnectionConfig> current,
                          std::vector<RobotServerConnectionConfig> saved = {}) {
    UserSettings settings;
    settings.robotServerConnectionConfigs = std::move(saved);
    if (current && settings.robotServerConnectionConfigs.empty())
        settings.robotServerConnectionConfigs = {*current};
    settings.currentRobotServerConnectionConfig = std::move(current);
    return settings;
}

class AppViewModelTest : public ::testing::Test, public AppViewModelFixture {};

TEST(AppViewModelStateTest, TextFormNamesEveryFlag) {
    EXPECT_EQ(utility::toText(AppViewModelState{.showRobotTabs = true, .showingOnboarding = true}),
              "AppViewModelState(showRobotTabs=true, showPrintsTab=false, showingOnboarding=true, "
              "checkedShowOnboardingAlertStateOnce=false)");
}

TEST(AppViewModelFlagsTest, StartInTheForegroundWithReconnectsAllowed) {
    AppViewModelFlags flags;
    EXPECT_FALSE(flags.isPaused);
    EXPECT_TRUE(flags.zorvAllowClientToReconnectToServer);
    EXPECT_EQ(&AppViewModelFlags::companion(), &AppViewModelFlags::companion());
}

struct ConfigRuleCase {
    std::string name;
    RobotServerConnectionConfig config;
    bool robotServer;
    bool accessCode;
};

class ConfigurationTermsTest : public ::testing::TestWithParam<ConfigRuleCase> {};

TEST_P(ConfigurationTermsTest, BlankTextsCountAsMissing) {
    EXPECT_EQ(isRobotServerConfig(GetParam().config), GetParam().robotServer);
    EXPECT_EQ(hasAccessCode(GetParam().config), GetParam().accessCode);
}

INSTANTIATE_TEST_SUITE_P(
    Terms, ConfigurationTermsTest,
    ::testing::Values(
        ConfigRuleCase{"ServiceAndPassword", {.serviceName = "Zorv", .password = "pw"}, true, false},
        ConfigRuleCase{"BlankPassword", {.serviceName = "Zorv", .password = " \t"}, false, false},
        ConfigRuleCase{"EmptyServiceName", {.serviceName = "", .password = "pw"}, false, false},
        ConfigRuleCase{"AccessCodeOnly", {.accessCode = "AC"}, false, true},
        ConfigRuleCase{"BlankAccessCode", {.accessCode = "  "}, false, false},
        ConfigRuleCase{"Both", {.serviceName = "Zorv", .password = "pw", .accessCode = "AC"}, true, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(AppViewModelTest, ConstructionWiresListenersPrintServiceAndSettings) {
    utilityService.locked([&] {
        utilityService.settings = settingsWith(accessCodeConfig("org-1"));
        return 0;
    });
    create();

    EXPECT_EQ(printer.startCount, 1);
    EXPECT_EQ(client.listenerCount(), 3U);
    EXPECT_GE(utilityService.getUserSettingsCount, 1);
    // Loading the settings published them; the tab loop's first pass followed at once.
    EXPECT_EQ(appState.userSettings().currentRobotServerConnectionConfig, accessCodeConfig("org-1"));
    EXPECT_EQ(viewModel->state().value(), (AppViewModelState{.showRobotTabs = false, .showPrintsTab = true}));
    EXPECT_THAT(log.messages(LogLevel::INFO), Contains("AppViewModel: onCreate"));
    // Settings that arrive after construction are acted on: the access-code organization gets the token.
    EXPECT_EQ(tokensSent(), 1U);
}

TEST_F(AppViewModelTest, TabFlagsFollowTheSettingsWithinOnePeriod) {
    create();
    changeSettings(settingsWith(robotConfig("Zorv-A")));
    advance(1000ms);
    EXPECT_EQ(viewModel->state().value(), (AppViewModelState{.showRobotTabs = true, .showPrintsTab = true}));
    changeSettings(settingsWith(std::nullopt));
    advance(1000ms);
    EXPECT_EQ(viewModel->state().value(), AppViewModelState{});
}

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

class ConfigurationChangeTest : public ::testing::TestWithParam<ChangeCase>, public AppViewModelFixture {};

TEST_P(ConfigurationChangeTest, DisconnectsConnectsAndRegistersAsTheChangeNeeds) {
    const auto& param = GetParam();
    haveSettings(settingsWith(param.before));
    discover("Zorv-A", {"10.77.0.1"});
    discover("Zorv-B", {"10.77.0.2"});
    flags.zorvAllowClientToReconnectToServer = param.reconnectsAllowed;
    create();
    // Settings already loaded at construction are not acted on again.
    ASSERT_EQ(client.disconnectCount(), 0);
    ASSERT_EQ(connects(), 0U);
    ASSERT_EQ(tokensSent(), 0U);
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
        EXPECT_EQ(client.connectedConfigs().back(), param.after);
    }
    EXPECT_EQ(tokensSent(), param.tokens);
    if (param.linkState) {
        EXPECT_EQ(appState.serverConnectionState.value(), *param.linkState);
    }
}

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

TEST_F(AppViewModelTest, AFailedConnectIsLoggedAndTheTokenStillRegistered) {
    haveSettings(settingsWith(std::nullopt));
    discover("Zorv-A", {"10.77.0.1"});
    client.onConnect = [](RobotServerConnectionConfig) -> utility::Awaitable<void> {
        throw std::runtime_error("handshake refused");
        co_return;
    };
    create();
    changeSettings(settingsWith(robotConfig("Zorv-A", "org-a", "AC-A")));
    settle();
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                Contains("Error connecting to robot server after config change"));
    EXPECT_EQ(tokensSent(), 1U);
}

TEST_F(AppViewModelTest, AConnectThatHangsIsGivenUpAfterItsTimeLimit) {
    haveSettings(settingsWith(std::nullopt));
    discover("Zorv-A", {"10.77.0.1"});
    client.onConnect = [](RobotServerConnectionConfig) -> utility::Awaitable<void> {
        co_await untilCancelled();
    };
    create();
    changeSettings(settingsWith(robotConfig("Zorv-A")));
    advance(4900ms);
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                Not(Contains("Error connecting to robot server after config change")));
    advance(200ms);
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                Contains("Error connecting to robot server after config change"));
    EXPECT_EQ(appState.serverConnectionState.value(), ZorvClientConnectionStatusEnum::DISCONNECTED);
}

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
const RobotServerConnectionConfig kSavedFirst = accessCodeConfig("org-b", "AC-first");
const RobotServerConnectionConfig kSavedSecond = accessCodeConfig("org-b", "AC-second");

class NotificationTapTest : public ::testing::TestWithParam<TapCase>, public AppViewModelFixture {};

TEST_P(NotificationTapTest, SwitchesOnlyToAKnownOtherOrganization) {
    const auto& param = GetParam();
    haveSettings(settingsWith(kCurrent, {kCurrent, kSavedFirst, kSavedSecond}));
    utilityService.locked([&] {
        utilityService.failSaves = param.failSaves;
        return 0;
    });
    create();

    appState.pendingNotificationClick.setValue(param.payload);
    settle();

    EXPECT_EQ(appState.userSettings().currentRobotServerConnectionConfig, param.expectedCurrent);
    EXPECT_EQ(appState.pendingNotificationClick.value(), std::nullopt);
    EXPECT_EQ(log.messages(LogLevel::WARNING), param.warnings);
    EXPECT_EQ(log.messages(LogLevel::ERROR), param.errors);
    auto infos = log.messages(LogLevel::INFO);
    EXPECT_THAT(infos, Contains(HasSubstr("Notification clicked, Notification payloadData: ")));
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "Switched current organization to organizationId=org-b"),
              param.switched ? 1 : 0);
}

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

TEST_F(AppViewModelTest, ATapBeforeAnySettingsIsDroppedAfterTheWaitAndLaterTapsStillWork) {
    create();
    appState.pendingNotificationClick.setValue(
        std::map<std::string, std::string>{{"organizationId", "org-b"}});
    advance(4900ms);
    EXPECT_TRUE(log.messages(LogLevel::WARNING).empty());
    advance(200ms);
    EXPECT_EQ(log.messages(LogLevel::WARNING),
              std::vector<std::string>{"User settings not ready; skipping notification click handling"});
    EXPECT_EQ(appState.pendingNotificationClick.value(), std::nullopt);

    haveSettings(settingsWith(kCurrent, {kCurrent, kSavedFirst}));
    appState.pendingNotificationClick.setValue(
        std::map<std::string, std::string>{{"organizationId", "org-b"}});
    settle();
    EXPECT_EQ(appState.userSettings().currentRobotServerConnectionConfig, kSavedFirst);
}

TEST_F(AppViewModelTest, ATapThatArrivesWhileAnotherIsHandledIsNotLost) {
    create();
    appState.pendingNotificationClick.setValue(
        std::map<std::string, std::string>{{"organizationId", "org-x"}});
    settle();
    appState.pendingNotificationClick.setValue(
        std::map<std::string, std::string>{{"organizationId", "org-b"}});
    settle();
    haveSettings(settingsWith(kCurrent, {kCurrent, kSavedFirst}));
    settle();
    EXPECT_EQ(log.messages(LogLevel::WARNING),
              std::vector<std::string>{"No saved organization config found for organizationId=org-x"});
    EXPECT_EQ(appState.userSettings().currentRobotServerConnectionConfig, kSavedFirst);
    EXPECT_EQ(appState.pendingNotificationClick.value(), std::nullopt);
}

TEST_F(AppViewModelTest, ASwitchedOrganizationReconnectsThroughTheSettings) {
    const auto other = robotConfig("Zorv-B", "org-b");
    haveSettings(settingsWith(kCurrent, {kCurrent, other}));
    discover("Zorv-B", {"10.77.0.2"});
    create();
    appState.pendingNotificationClick.setValue(
        std::map<std::string, std::string>{{"organizationId", "org-b"}});
    settle();
    ASSERT_EQ(connects(), 1U);
    EXPECT_EQ(client.connectedConfigs().back(), other);
}

struct SignOutCase {
    std::string name;
    bool failSignOut;
    AppViewModelState expected;
};

class SignOutTest : public ::testing::TestWithParam<SignOutCase>, public AppViewModelFixture {};

TEST_P(SignOutTest, SignsOutDisconnectsAndResetsTheFlags) {
    haveSettings(settingsWith(robotConfig("Zorv-A")));
    utilityService.failSignOut = GetParam().failSignOut;
    create();
    resume();
    ASSERT_EQ(viewModel->state().value(), (AppViewModelState{true, true, false, true}));
    const int disconnectsBefore = client.disconnectCount();
    appState.checkedShowOnboardingAlertStateOnce.setValue(false);

    emit(appState.requestToSignOut, robotConfig("Zorv-A"));

    EXPECT_EQ(viewModel->state().value(), GetParam().expected);
    EXPECT_GT(client.disconnectCount(), disconnectsBefore);
    EXPECT_TRUE(appState.checkedShowOnboardingAlertStateOnce.value());
    EXPECT_EQ(utilityService.signedOut.size(), 1U);
    EXPECT_EQ(log.messages(LogLevel::ERROR).size(), GetParam().failSignOut ? 1U : 0U);
}

INSTANTIATE_TEST_SUITE_P(SignOut, SignOutTest,
                         ::testing::Values(SignOutCase{"Succeeds", false, {false, false, true, true}},
                                           SignOutCase{"ServiceFails", true, {true, true, false, true}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(AppViewModelTest, AFailedSignOutDisconnectDoesNotEndTheHandlingOfLaterRequests) {
    haveSettings(settingsWith(robotConfig("Zorv-A")));
    create();
    client.failDisconnect = true;
    emit(appState.requestToSignOut, robotConfig("Zorv-A"));
    EXPECT_THAT(log.messages(LogLevel::ERROR), Contains("disconnect refused"));
    client.failDisconnect = false;
    emit(appState.requestToSignOut, robotConfig("Zorv-A"));
    EXPECT_EQ(utilityService.signedOut.size(), 2U);
    EXPECT_EQ(viewModel->state().value(), (AppViewModelState{false, false, true, true}));
}

struct OnboardingCase {
    std::string name;
    std::optional<RobotServerConnectionConfig> current;
    bool showingOnboarding;
};

class OnboardingDecisionTest : public ::testing::TestWithParam<OnboardingCase>, public AppViewModelFixture {};

TEST_P(OnboardingDecisionTest, ShowsTheOnboardingOnlyWithoutAUsableConfiguration) {
    haveSettings(settingsWith(GetParam().current));
    create();
    EXPECT_FALSE(appState.checkedShowOnboardingAlertStateOnce.value());
    resume();
    EXPECT_EQ(viewModel->state().value().showingOnboarding, GetParam().showingOnboarding);
    EXPECT_TRUE(viewModel->state().value().checkedShowOnboardingAlertStateOnce);
    EXPECT_TRUE(appState.checkedShowOnboardingAlertStateOnce.value());
}

INSTANTIATE_TEST_SUITE_P(Decisions, OnboardingDecisionTest,
                         ::testing::Values(OnboardingCase{"NoConfiguration", std::nullopt, true},
                                           OnboardingCase{"RobotServer", robotConfig("Zorv-A"), false},
                                           OnboardingCase{"AccessCodeOnly", accessCodeConfig("org-c"), false},
                                           OnboardingCase{"ServiceNameWithBlankPassword",
                                                          RobotServerConnectionConfig{.serviceName = "Zorv-A",
                                                                                      .password = " "},
                                                          true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(AppViewModelTest, OnIosTheRobotServerCaseAsksForNoLocalNetworkPermissionAfterASecond) {
    platform = config::Platform::iOS;
    haveSettings(settingsWith(robotConfig("Zorv-A")));
    create();
    std::vector<bool> requests;
    asio::co_spawn(io, viewModel->requestedLocalNetworkPermission().collect([&requests](bool r) {
        requests.push_back(r);
    }),
                   asio::detached);
    settle();
    resume();
    advance(900ms);
    EXPECT_TRUE(requests.empty());
    advance(200ms);
    EXPECT_EQ(requests, std::vector<bool>{false});
    EXPECT_FALSE(viewModel->state().value().showingOnboarding);
}

TEST_F(AppViewModelTest, LoopsRunWhileResumedAndStopOnPause) {
    haveSettings(settingsWith(robotConfig("Zorv-A", "org-a", "AC-A")));
    discover("Zorv-A", {"10.77.0.1"});
    create();
    ASSERT_EQ(mdns.discoveryStarts, 0);
    ASSERT_EQ(connects(), 0U);
    client.connectedIp = "10.77.0.1";

    resume();
    EXPECT_FALSE(flags.isPaused);
    // First passes at once: a browse, a connect, and the push token.
    EXPECT_EQ(mdns.discoveryStarts, 1);
    EXPECT_EQ(connects(), 1U);
    EXPECT_EQ(tokensSent(), 1U);
    advance(3000ms);
    EXPECT_EQ(mdns.discoveryStarts, 2);
    EXPECT_EQ(mdns.runningBrowses, 1);
    // Connected at the announced address: supervision leaves the link alone until the link drops.
    EXPECT_EQ(connects(), 1U);
    client.emitStatus(ZorvClientConnectionStatusEnum::DISCONNECTED);
    advance(1000ms);
    EXPECT_EQ(connects(), 2U);

    pause();
    EXPECT_TRUE(flags.isPaused);
    EXPECT_EQ(client.disconnectCount(), 1);
    EXPECT_EQ(auth.shutdownCount, 1);
    EXPECT_EQ(contact.shutdownCount, 1);
    EXPECT_EQ(print.shutdownCount, 1);
    const int browses = mdns.discoveryStarts;
    const auto connectsBefore = connects();
    advance(10'000ms);
    EXPECT_EQ(mdns.discoveryStarts, browses);
    EXPECT_EQ(connects(), connectsBefore);
    // The last browse goes on until a later pass replaces it.
    EXPECT_EQ(mdns.runningBrowses, 1);

    resume();
    EXPECT_EQ(mdns.discoveryStarts, browses + 1);
    EXPECT_EQ(mdns.runningBrowses, 1);
    EXPECT_EQ(connects(), connectsBefore + 1);
    EXPECT_EQ(tokensSent(), 2U);
}

TEST(AppViewModelOptionsTest, DefaultsAreTheProductPeriods) {
    AppViewModelOptions options;
    EXPECT_EQ(options.discoveryPeriod, 3000ms);
    EXPECT_EQ(options.connectionCheckPeriod, 1000ms);
    EXPECT_EQ(options.tabRefreshPeriod, 1000ms);
    EXPECT_EQ(options.pushTokenDelay, 0ms);
    EXPECT_EQ(options.pushTokenPeriod, 86'400'000ms);
    EXPECT_EQ(options.remoteConfigRefreshInterval, 3'600'000ms);
    EXPECT_EQ(options.connectTimeout, 5000ms);
    EXPECT_EQ(options.userSettingsReadyTimeout, 5000ms);
    EXPECT_EQ(options.localNetworkPermissionDelay, 1000ms);
    EXPECT_EQ(options.pushTokenAttempts, 3);
    EXPECT_EQ(options.pushTokenRetryDelay, 3000ms);
}

TEST_F(AppViewModelTest, TwoResumesLeaveOneOfEachLoop) {
    options.pushTokenPeriod = 20'000ms;
    options.remoteConfigRefreshInterval = 5000ms;
    haveSettings(settingsWith(robotConfig("Zorv-A", "org-a", "AC-A")));
    discover("Zorv-A", {"10.77.0.1"});
    create();
    resume();
    resume();
    const int browses = mdns.discoveryStarts;
    const auto tokens = tokensSent();
    advance(3000ms);
    EXPECT_EQ(mdns.discoveryStarts, browses + 1);
    advance(17'000ms);
    EXPECT_EQ(tokensSent(), tokens + 1);
    EXPECT_EQ(remoteConfig.fetchCount, 4);
}

TEST_F(AppViewModelTest, DiscoveryWaitsForTheOnboardingOrThePermissionFromSettings) {
    create();  // no configuration: the onboarding is shown
    resume();
    advance(6000ms);
    EXPECT_EQ(mdns.discoveryStarts, 0);
    appState.localNetworkPermissionGrantedFromSettingsView.setValue(true);
    advance(3000ms);
    EXPECT_EQ(mdns.discoveryStarts, 1);
}

TEST_F(AppViewModelTest, RemoteConfigurationRefreshesEveryIntervalAndNotAfterAnEarlyPause) {
    options.remoteConfigRefreshInterval = 10'000ms;
    create();
    resume();
    advance(1000ms);
    pause();
    advance(10'000ms);
    EXPECT_EQ(remoteConfig.fetchCount, 0);

    resume();
    advance(9900ms);
    EXPECT_EQ(remoteConfig.fetchCount, 0);
    advance(100ms);
    EXPECT_EQ(remoteConfig.fetchCount, 1);
    failLinkStore = true;
    advance(10'000ms);
    EXPECT_EQ(remoteConfig.fetchCount, 2);
    EXPECT_THAT(log.messages(LogLevel::ERROR), Contains("Failed to refresh remote config"));
}

struct AddressCase {
    std::string name;
    std::vector<std::string> announced;
    std::string lookedUp;
    std::optional<std::string> connectedIp;
    bool reconnects;
};

class SupervisionAddressTest : public ::testing::TestWithParam<AddressCase>, public AppViewModelFixture {};

TEST_P(SupervisionAddressTest, ReconnectsOnlyWhenConnectedOutsideTheAnnouncedAddresses) {
    const auto& param = GetParam();
    haveSettings(settingsWith(robotConfig("Zorv-A")));
    create();
    mdns.addresses["Zorv-A"] = param.lookedUp;
    appState.upsertMdnsService(
        models::MdnsServiceInfo::fromResolved("Zorv-A", "_http._tcp.", "zorv.local", 8443, param.announced));
    client.emitStatus(ZorvClientConnectionStatusEnum::CONNECTED);
    client.connectedIp = param.connectedIp;
    resume();
    advance(5000ms);
    EXPECT_EQ(connects(), param.reconnects ? 6U : 0U);
}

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

TEST_F(AppViewModelTest, SupervisionLogsAFailedReconnectAndTriesAgain) {
    haveSettings(settingsWith(robotConfig("Zorv-A")));
    discover("Zorv-A", {"10.77.0.1"});
    client.onConnect = [](RobotServerConnectionConfig) -> utility::Awaitable<void> {
        throw std::runtime_error("server gone");
        co_return;
    };
    create();
    resume();
    advance(2000ms);
    auto errors = log.messages(LogLevel::ERROR);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Error reconnecting to server: server gone"), 3);
}

TEST_F(AppViewModelTest, ClearingDestroysThePrintServiceAndRemovesTheListeners) {
    create();
    resume();
    viewModel->clear();
    settle();
    EXPECT_EQ(printer.destroyCount, 1);
    EXPECT_EQ(client.listenerCount(), 0U);
    EXPECT_THAT(log.messages(LogLevel::INFO), Contains("AppViewModel: onDestroy"));
    // Messages after the end change nothing.
    robotlink::ZorvServerMessage message;
    message.type = robotlink::ZorvServerMessageType::ContactHelp;
    message.contactHelp = robotlink::ContactHelp{};
    client.emitServerMessage(message);
    settle();
    EXPECT_TRUE(appState.pendingTasks.value().empty());
}

TEST_F(AppViewModelTest, DroppingTheViewModelRemovesItsListenersAndStopsItsWork) {
    create();
    resume();
    viewModel.reset();
    settle();
    EXPECT_EQ(client.listenerCount(), 0U);
    EXPECT_EQ(mdns.runningBrowses, 0);
    EXPECT_EQ(clock.sleeperCount(), 0U);
}

struct MessageCase {
    std::string name;
    robotlink::ZorvServerMessage message;
    std::size_t pendingTasks;
    std::size_t notifications;
};

robotlink::ZorvServerMessage serverMessage(robotlink::ZorvServerMessageType type, bool withPayload) {
    robotlink::ZorvServerMessage message;
    message.type = type;
    if (withPayload && type == robotlink::ZorvServerMessageType::ContactHelp)
        message.contactHelp = robotlink::ContactHelp{models::PendingTask{.id = "task-1"}};
    if (withPayload && type == robotlink::ZorvServerMessageType::Message)
        message.message = robotlink::Message{"Kitchen", "Table 4 is waiting"};
    return message;
}

class ServerMessageTest : public ::testing::TestWithParam<MessageCase>, public AppViewModelFixture {};

TEST_P(ServerMessageTest, HandlesOnlyMessagesWithTheirPayload) {
    create();
    client.emitServerMessage(GetParam().message);
    settle();
    EXPECT_EQ(appState.pendingTasks.value().size(), GetParam().pendingTasks);
    auto notifications = utilityService.locked([&] { return utilityService.notifications; });
    EXPECT_EQ(notifications.size(), GetParam().notifications);
    if (!notifications.empty()) {
        EXPECT_EQ(notifications.front(),
                  (std::pair<std::string, std::string>{"Kitchen", "Table 4 is waiting"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ServerMessageTest,
    ::testing::Values(
        MessageCase{"ContactHelp", serverMessage(robotlink::ZorvServerMessageType::ContactHelp, true), 1, 0},
        MessageCase{"ContactHelpWithoutPayload",
                    serverMessage(robotlink::ZorvServerMessageType::ContactHelp, false), 0, 0},
        MessageCase{"Message", serverMessage(robotlink::ZorvServerMessageType::Message, true), 0, 1},
        MessageCase{"MessageWithoutPayload", serverMessage(robotlink::ZorvServerMessageType::Message, false),
                    0, 0},
        MessageCase{"OtherType", serverMessage(robotlink::ZorvServerMessageType::Robots, true), 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(AppViewModelTest, ClientErrorsReachTheSnackbarAsReadableTexts) {
    create();
    std::vector<std::string> texts;
    asio::co_spawn(io,
                   viewModel->snackbarError().collect([&texts](std::string text) { texts.push_back(text); }),
                   asio::detached);
    settle();
    client.emitError(std::make_exception_ptr(std::runtime_error("Socket closed")));
    client.emitError(std::make_exception_ptr(std::runtime_error("")));
    settle();
    EXPECT_EQ(texts, (std::vector<std::string>{"Socket closed", "An error occurred of type runtime_error"}));
}

TEST_F(AppViewModelTest, LinkStatusAndReachabilityAreMirroredAndEachConnectRefreshesPrints) {
    create();
    client.emitStatus(ZorvClientConnectionStatusEnum::CONNECTING);
    EXPECT_EQ(appState.serverConnectionState.value(), ZorvClientConnectionStatusEnum::CONNECTING);
    settle();
    client.emitStatus(ZorvClientConnectionStatusEnum::CONNECTED);
    settle();
    client.emitStatus(ZorvClientConnectionStatusEnum::DISCONNECTED);
    settle();
    client.emitStatus(ZorvClientConnectionStatusEnum::CONNECTED);
    settle();
    EXPECT_EQ(printer.refreshCount, 2);
    printer.failRefresh = true;
    client.emitStatus(ZorvClientConnectionStatusEnum::DISCONNECTED);
    settle();
    client.emitStatus(ZorvClientConnectionStatusEnum::CONNECTED);
    settle();
    EXPECT_THAT(log.messages(LogLevel::ERROR), Contains("refresh failed"));
    printer.failRefresh = false;
    client.emitStatus(ZorvClientConnectionStatusEnum::DISCONNECTED);
    settle();
    client.emitStatus(ZorvClientConnectionStatusEnum::CONNECTED);
    settle();
    EXPECT_EQ(printer.refreshCount, 4);

    networkMonitor.current.setValue(tallyvane::app::NetworkConnection::NONE);
    settle();
    EXPECT_EQ(appState.networkConnection.value(), tallyvane::app::NetworkConnection::NONE);
    networkMonitor.current.setValue(tallyvane::app::NetworkConnection::CELLULAR);
    settle();
    EXPECT_EQ(appState.networkConnection.value(), tallyvane::app::NetworkConnection::CELLULAR);
}

TEST_F(AppViewModelTest, PushTokenIsRetriedThreeSecondsApartAndStoredOnSuccess) {
    haveSettings(settingsWith(accessCodeConfig("org-c")));
    contact.failure = std::make_exception_ptr(std::runtime_error("unavailable"));
    create();
    resume();
    EXPECT_EQ(tokensSent(), 1U);
    advance(2900ms);
    EXPECT_EQ(tokensSent(), 1U);
    advance(100ms);
    EXPECT_EQ(tokensSent(), 2U);
    contact.failure = nullptr;
    advance(3000ms);
    EXPECT_EQ(tokensSent(), 3U);
    EXPECT_EQ(savedToken(), "push-token-1");
    EXPECT_THAT(log.messages(LogLevel::INFO), Contains("Successfully sent FirebaseMobile to server"));
    EXPECT_THAT(log.messages(LogLevel::ERROR), Not(Contains("Failed to send FirebaseMobile to server")));
    for (const auto& line : log.lines()) EXPECT_THAT(line.message, Not(HasSubstr("push-token-1")));
}

TEST_F(AppViewModelTest, ATokenTheStoreCouldNotKeepIsReportedAsAFailure) {
    fixtures::writeFile(folder / "not-a-folder", "x");
    preferencePath = folder / "not-a-folder" / "settings.preferences_pb";
    haveSettings(settingsWith(accessCodeConfig("org-c")));
    create();
    resume();
    EXPECT_EQ(tokensSent(), 1U);
    EXPECT_THAT(log.messages(LogLevel::ERROR), Contains("Failed to send FirebaseMobile to server"));
    EXPECT_THAT(log.messages(LogLevel::INFO), Not(Contains("Successfully sent FirebaseMobile to server")));
}

TEST_F(AppViewModelTest, NoTokenMeansNothingIsSent) {
    pushTokens.token = std::nullopt;
    haveSettings(settingsWith(accessCodeConfig("org-c")));
    create();
    resume();
    EXPECT_EQ(tokensSent(), 0U);
}

}  // namespace
}  // namespace tallyvane::views::app
