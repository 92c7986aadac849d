/*
 * Checks the root view model against in-memory fakes and a hand-driven clock, so each pass of its
 * loops can be counted exactly. A test usually stores settings, calls create(), then resume(), and
 * moves time with advance(); the helpers run the pending work before they return. Construction
 * loads settings and registers listeners, while resuming starts the loops and decides about the
 * onboarding. The results are read from the view model's state, the shared app state and the
 * counters in the fakes.
 */
#include "core/views/app/AppViewModel.h"

#include "core/utility/TextForm.h"
#include "tests/app_view_model/AppViewModelFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyvane::views::app {
namespace {

using models::RobotServerConnectionConfig;
using models::UserSettings;
using models::ZorvClientConnectionStatusEnum;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using utility::LogLevel;
using namespace testing;  // NOLINT: the fixture's helpers
using namespace std::chrono_literals;

// The fixture does not derive from a GoogleTest class, which lets the parameterized suites below
// combine it with TestWithParam.
class AppViewModelTest : public ::testing::Test, public AppViewModelFixture {};

TEST(AppViewModelStateTest, TextFormNamesEveryFlag) {
    EXPECT_EQ(utility::toText(AppViewModelState{.showRobotTabs = true, .showingOnboarding = true}),
              "AppViewModelState(showRobotTabs=true, showPrintsTab=false, showingOnboarding=true, "
              "checkedShowOnboardingAlertStateOnce=false)");
}

// companion() returns the same object each time, so its flags are shared by the whole process. The
// fixture passes a flags object of its own instead, so a pause in one test does not reach the
// next.
TEST(AppViewModelFlagsTest, StartInTheForegroundWithReconnectsAllowed) {
    AppViewModelFlags flags;
    EXPECT_FALSE(flags.isPaused);
    EXPECT_TRUE(flags.zorvAllowClientToReconnectToServer);
    EXPECT_EQ(&AppViewModelFlags::companion(), &AppViewModelFlags::companion());
}

TEST_F(AppViewModelTest, ConstructionWiresListenersPrintServiceAndSettings) {
    // Written to the service alone, not to appState. The appState check below can therefore pass
    // only if construction itself loaded and published the settings.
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

// A robot server configuration gives both tabs and no configuration gives neither; the access-code
// case above gives the prints tab alone. The tab loop picks changes up on its next pass, so each
// change needs one full 1000 ms period.
TEST_F(AppViewModelTest, TabFlagsFollowTheSettingsWithinOnePeriod) {
    create();
    changeSettings(settingsWith(robotConfig("Zorv-A")));
    advance(1000ms);
    EXPECT_EQ(viewModel->state().value(), (AppViewModelState{.showRobotTabs = true, .showPrintsTab = true}));
    changeSettings(settingsWith(std::nullopt));
    advance(1000ms);
    EXPECT_EQ(viewModel->state().value(), AppViewModelState{});
}

struct SignOutCase {
    std::string name;
    bool failSignOut;
    AppViewModelState expected;
};

class SignOutTest : public ::testing::TestWithParam<SignOutCase>, public AppViewModelFixture {};

// Both outcomes disconnect the client and mark the onboarding check as done. Only the tabs and the
// onboarding flag depend on whether the service succeeds: a failure leaves the user where they
// were and logs one error.
TEST_P(SignOutTest, SignsOutDisconnectsAndResetsTheFlags) {
    haveSettings(settingsWith(robotConfig("Zorv-A")));
    utilityService.failSignOut = GetParam().failSignOut;
    create();
    resume();
    // The values stand for showRobotTabs, showPrintsTab, showingOnboarding and
    // checkedShowOnboardingAlertStateOnce, in that order. The last is true because resume() has
    // already made the onboarding decision.
    ASSERT_EQ(viewModel->state().value(), (AppViewModelState{true, true, false, true}));
    const int disconnectsBefore = client.disconnectCount();
    // Put back to false so that the true expected below has to come from handling the request and
    // not from the earlier resume.
    appState.checkedShowOnboardingAlertStateOnce.setValue(false);

    emit(appState.requestToSignOut, models::SignOutRequest{robotConfig("Zorv-A")});

    EXPECT_EQ(viewModel->state().value(), GetParam().expected);
    EXPECT_GT(client.disconnectCount(), disconnectsBefore);
    EXPECT_TRUE(appState.checkedShowOnboardingAlertStateOnce.value());
    // The fake records the attempt in the failing case too, so the count is 1 for both parameters.
    EXPECT_EQ(utilityService.signedOut.size(), 1U);
    EXPECT_EQ(log.messages(LogLevel::ERROR).size(), GetParam().failSignOut ? 1U : 0U);
}

INSTANTIATE_TEST_SUITE_P(SignOut, SignOutTest,
                         ::testing::Values(SignOutCase{"Succeeds", false, {false, false, true, true}},
                                           SignOutCase{"ServiceFails", true, {true, true, false, true}}),
                         [](const auto& info) { return info.param.name; });

// A failing disconnect is logged but does not keep the sign-out from reaching the service, so two
// requests give two entries. The final state has the onboarding check done although this test
// never resumes: the sign-out sets it.
TEST_F(AppViewModelTest, AFailedSignOutDisconnectDoesNotEndTheHandlingOfLaterRequests) {
    haveSettings(settingsWith(robotConfig("Zorv-A")));
    create();
    client.failDisconnect = true;
    emit(appState.requestToSignOut, models::SignOutRequest{robotConfig("Zorv-A")});
    EXPECT_THAT(log.messages(LogLevel::ERROR), Contains("disconnect refused"));
    client.failDisconnect = false;
    emit(appState.requestToSignOut, models::SignOutRequest{robotConfig("Zorv-A")});
    EXPECT_EQ(utilityService.signedOut.size(), 2U);
    EXPECT_EQ(viewModel->state().value(), (AppViewModelState{false, false, true, true}));
}

struct OnboardingCase {
    std::string name;
    std::optional<RobotServerConnectionConfig> current;
    bool showingOnboarding;
};

class OnboardingDecisionTest : public ::testing::TestWithParam<OnboardingCase>, public AppViewModelFixture {};

// The decision belongs to resuming: after create() the check is still open, and resume() settles
// it in the view model's state and in appState alike.
TEST_P(OnboardingDecisionTest, ShowsTheOnboardingOnlyWithoutAUsableConfiguration) {
    haveSettings(settingsWith(GetParam().current));
    create();
    EXPECT_FALSE(appState.checkedShowOnboardingAlertStateOnce.value());
    resume();
    EXPECT_EQ(viewModel->state().value().showingOnboarding, GetParam().showingOnboarding);
    EXPECT_TRUE(viewModel->state().value().checkedShowOnboardingAlertStateOnce);
    EXPECT_TRUE(appState.checkedShowOnboardingAlertStateOnce.value());
}

// Either a robot server with a password or an access code alone is enough to skip the onboarding.
// A password of a single space counts as none, so a service name with " " still leads there.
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
    // Collecting starts before resume(), and the settle() below lets the coroutine reach its wait,
    // so the request is not emitted before anyone listens.
    asio::co_spawn(io, viewModel->requestedLocalNetworkPermission().collect([&requests](bool r) {
        requests.push_back(r);
    }),
                   asio::detached);
    settle();
    resume();
    // 900 ms stays short of the 1000 ms delay and the next 200 ms passes it, at 1100 ms. The one
    // value emitted is false, meaning that no permission is asked for.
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
    // Matches the address announced by discover(), so supervision finds the link where it should
    // be and does not connect again.
    client.connectedIp = "10.77.0.1";

    resume();
    EXPECT_FALSE(flags.isPaused);
    // First passes at once: a browse, a connect, and the push token.
    EXPECT_EQ(mdns.discoveryStarts, 1);
    EXPECT_EQ(connects(), 1U);
    EXPECT_EQ(tokensSent(), 1U);
    advance(3000ms);
    // Two browses were started but one is running: each discovery pass replaces the previous
    // browse instead of adding to it.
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
    // Long enough for three discovery periods and ten connection checks, so a loop that survived
    // the pause would show in the counts.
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

// Other tests lean on these values: the tab test advances exactly 1000 ms and the iOS test steps
// around the 1000 ms delay.
TEST(AppViewModelOptionsTest, DefaultsAreTheProductPeriods) {
    AppViewModelOptions options;
    EXPECT_EQ(options.tabRefreshPeriod, 1000ms);
    EXPECT_EQ(options.localNetworkPermissionDelay, 1000ms);
}

TEST_F(AppViewModelTest, TwoResumesLeaveOneOfEachLoop) {
    pushTokenOptions.period = 20'000ms;
    remoteConfigOptions.refreshInterval = 5000ms;
    haveSettings(settingsWith(robotConfig("Zorv-A", "org-a", "AC-A")));
    discover("Zorv-A", {"10.77.0.1"});
    create();
    resume();
    resume();
    // Counted after both resumes, so their immediate first passes are left out and only the
    // repeats are measured.
    const int browses = mdns.discoveryStarts;
    const auto tokens = tokensSent();
    advance(3000ms);
    EXPECT_EQ(mdns.discoveryStarts, browses + 1);
    advance(17'000ms);
    EXPECT_EQ(tokensSent(), tokens + 1);
    // The two advances add up to 20,000 ms, which holds four refresh intervals of 5000 ms and one
    // push token period. A loop left over from the first resume would add passes of its own.
    EXPECT_EQ(remoteConfig.fetchCount, 4);
}

TEST_F(AppViewModelTest, DiscoveryWaitsForTheOnboardingOrThePermissionFromSettings) {
    create();  // no configuration: the onboarding is shown
    resume();
    // Two discovery periods pass without a browse, so it is the shown onboarding that holds
    // discovery back, not the timing. The loop keeps running and notices the granted permission on
    // a later pass.
    advance(6000ms);
    EXPECT_EQ(mdns.discoveryStarts, 0);
    appState.localNetworkPermissionGrantedFromSettingsView.setValue(true);
    advance(3000ms);
    EXPECT_EQ(mdns.discoveryStarts, 1);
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
    // A complete help request, so the empty task list below means that no listener took it, not
    // that the message was unusable.
    message.type = robotlink::ZorvServerMessageType::ContactHelp;
    message.contactHelp = robotlink::ContactHelp{};
    client.emitServerMessage(message);
    settle();
    EXPECT_TRUE(appState.pendingTasks.value().empty());
}

// Here the destructor alone has to clean up, without clear(). Unlike a pause, it also ends the
// last browse, and no sleeper on the clock means that no loop is still waiting for its next pass.
TEST_F(AppViewModelTest, DroppingTheViewModelRemovesItsListenersAndStopsItsWork) {
    create();
    resume();
    viewModel.reset();
    settle();
    EXPECT_EQ(client.listenerCount(), 0U);
    EXPECT_EQ(mdns.runningBrowses, 0);
    EXPECT_EQ(clock.sleeperCount(), 0U);
}

}  // namespace
}  // namespace tallyvane::views::app
