/*
 * Drives the settings view model through the camera, local network and notification permissions,
 * the resume, pause and destroy calls, and the reporting of errors. A typical test sets up the
 * fakes, creates the view model, attaches collectors to its request or toast streams, calls one
 * handler and compares the screen state with what the fakes recorded. Handlers may start work on
 * the fixture's loop, so settle() stands between a call and the checks on that work. A check with
 * no settle() before it shows that the handler changed the state by itself. Collectors are
 * attached and settled before the handler under test is called.
 */
#include "tests/settings/SettingsFixture.h"

#include <boost/asio/error.hpp>
#include <boost/system/system_error.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyvane::views::settings::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using utility::LogLevel;
using Status = platform::NotificationAuthorizationStatus;

class SettingsScanTest : public SettingsFixture {};

// ---- From the scan button to the open scanner ----

TEST_F(SettingsScanTest, WithTheCameraAllowedTheScannerOpensAndTheLocalNetworkCountsAsGranted) {
    camera.granted = true;
    auto& vm = create();
    // Both collectors must be listening before the scan starts. Otherwise the two IsEmpty checks
    // below could pass simply because a request went unheard.
    Collected<bool> cameraRequests(io.get_executor(), vm.requestedCameraPermission());
    Collected<bool> localNetworkRequests(io.get_executor(), vm.requestedLocalNetworkPermission());
    settle();

    vm.onScanClientIp();
    settle();

    EXPECT_TRUE(state().showQrScanner);
    // Linux asks nothing for the local network here: the flag in the app state turns true with no
    // request sent, while iOS has to ask first.
    EXPECT_TRUE(appState.localNetworkPermissionGrantedFromSettingsView.value());
    EXPECT_THAT(cameraRequests.values, IsEmpty());
    EXPECT_THAT(localNetworkRequests.values, IsEmpty());
    EXPECT_THAT(analytics.events, ElementsAre(AnalyticsEvent{"settings_qr_tapped", {}}));
    // ElementsAre checks count and order: the first breadcrumb marks the start of the scan, the
    // second the moment the camera turns out to be allowed.
    EXPECT_THAT(crashReporter.breadcrumbMessages(),
                ElementsAre("QR scan initiated on Linux",
                            "Camera permission granted, opening QR scanner (ZXing-C++ on Linux)"));

    // Dismissal takes effect within the call, so the state is read without settling.
    vm.onQrScannerViewDismissed();
    EXPECT_FALSE(state().showQrScanner);
    EXPECT_EQ(crashReporter.breadcrumbMessages().back(), "QR scanner dismissed by user");
}

TEST_F(SettingsScanTest, WithoutTheCameraTheCameraIsAskedForFirst) {
    camera.granted = false;
    auto& vm = create();
    Collected<bool> cameraRequests(io.get_executor(), vm.requestedCameraPermission());
    settle();

    vm.onScanClientIp();
    settle();

    // Exactly one request goes out, and it ends this attempt: the scanner stays closed and the
    // local network flag stays unset until the screen reports back.
    EXPECT_THAT(cameraRequests.values, ElementsAre(true));
    EXPECT_TRUE(logged(LogLevel::INFO, "Requesting camera permission..."));
    EXPECT_FALSE(state().showQrScanner);
    EXPECT_FALSE(appState.localNetworkPermissionGrantedFromSettingsView.value());

    // The screen's camera flow reports the permission.
    vm.onCameraPermissionGranted();
    EXPECT_TRUE(state().showQrScanner);
    // The camera callback opens the scanner but leaves this flag alone, unlike a scan that finds
    // the camera already allowed.
    EXPECT_FALSE(appState.localNetworkPermissionGrantedFromSettingsView.value());
}

TEST_F(SettingsScanTest, OnIosTheLocalNetworkIsAskedForBeforeTheCamera) {
    auto& vm = create(config::Platform::iOS);
    Collected<bool> localNetworkRequests(io.get_executor(), vm.requestedLocalNetworkPermission());
    settle();

    vm.onScanClientIp();
    settle();
    EXPECT_THAT(localNetworkRequests.values, ElementsAre(false));
    // Zero queries prove the order: on iOS the camera's permission is not even looked up while the
    // local network request is open.
    EXPECT_EQ(camera.asked(), 0);
    EXPECT_FALSE(state().showQrScanner);

    vm.onLocalNetworkPermissionGranted();
    EXPECT_TRUE(state().showQrScanner);
    // Looks at the first breadcrumb alone, since opening the scanner may add more after it.
    EXPECT_EQ(crashReporter.breadcrumbMessages().front(), "QR scan initiated on iOS");
}

TEST_F(SettingsScanTest, RetryStartsANewScanAndLeavesTheErrorDialogToTheScreen) {
    auto& vm = create();
    // An empty JSON object names neither a service nor an access code, so the flow ends in an
    // error, which the retry below needs as its starting point.
    vm.onQrScannerViewFinished("{}");
    settle();
    ASSERT_TRUE(state().showError);

    vm.onRetry();
    settle();

    EXPECT_TRUE(state().showQrScanner);
    // Retry does not clear the error. The open scanner and the error are therefore both set at
    // this point, and whoever shows the dialog has to close it.
    EXPECT_TRUE(state().showError);
    // A retry counts in the analytics as another tap on the scan button.
    EXPECT_EQ(analytics.events.back(), (AnalyticsEvent{"settings_qr_tapped", {}}));
}

// ---- The notification switch ----

struct SwitchCase {
    const char* name;
    bool enable;
    // An empty optional stands for a platform that gave no answer, which is a different case from
    // NotDetermined.
    std::optional<Status> status;
    // Selects the expected outcome: true means the app's settings page opens and no request is
    // sent, false means the reverse.
    bool opensSettings;
};

void PrintTo(const SwitchCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsNotificationSwitchTest : public SettingsFixture,
                                       public ::testing::WithParamInterface<SwitchCase> {};

// The two outcomes exclude each other, so each branch also checks that the other one did not
// happen. Turning the switch off leads to the settings page for both statuses tried here. Turning
// it on does so when the permission is already there, and otherwise sends a request.
TEST_P(SettingsNotificationSwitchTest, OpensTheSettingsPageOrAsksForThePermission) {
    const SwitchCase& c = GetParam();
    notifications.status = c.status;
    auto& vm = create();
    Collected<bool> requests(io.get_executor(), vm.requestedNotificationPermission());
    settle();

    vm.onReceiveNotificationsChanged(c.enable);
    settle();

    if (c.opensSettings) {
        EXPECT_THAT(urlOpener.opened, ElementsAre(kAppSettingsUrl));
        EXPECT_THAT(requests.values, IsEmpty());
    } else {
        EXPECT_THAT(urlOpener.opened, IsEmpty());
        EXPECT_THAT(requests.values, ElementsAre(true));
        EXPECT_TRUE(logged(LogLevel::INFO, "Requesting notification permission..."));
    }
    // Turning the switch off needs no answer from the platform.
    EXPECT_EQ(notifications.asked(), c.enable ? 1 : 0);
    // The switch's value is not kept: it follows the permission.
    EXPECT_FALSE(state().enableReceiveNotifications);
}

// For OnBeforeTheUserDecided the platform is asked once, answers NotDetermined, no page opens and
// one request with true is collected. For OffWhileDenied the page opens and the platform is asked
// zero times, so the status in that row has no influence.
INSTANTIATE_TEST_SUITE_P(Switches, SettingsNotificationSwitchTest,
                         ::testing::Values(SwitchCase{"OffWhileAllowed", false, Status::Authorized, true},
                                           SwitchCase{"OffWhileDenied", false, Status::Denied, true},
                                           SwitchCase{"OnWhileAllowed", true, Status::Authorized, true},
                                           SwitchCase{"OnBeforeTheUserDecided", true, Status::NotDetermined,
                                                      false},
                                           SwitchCase{"OnWithoutAnAnswer", true, std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class SettingsLifecycleTest : public SettingsFixture {};

TEST_F(SettingsLifecycleTest, ResumeReadsTheLinkTheVpnAndTheNotificationPermission) {
    client.emitStatus(models::ZorvClientConnectionStatusEnum::CONNECTED);
    appState.vpnEnabled.setValue(true);
    notifications.status = Status::Authorized;
    auto& vm = create();
    // The platform already says Authorized, yet creating the view model does not pick that up; the
    // resume below does.
    EXPECT_FALSE(state().enableReceiveNotifications);

    vm.onResume();
    settle();
    EXPECT_EQ(state().zorvConnectionStatus, models::ZorvClientConnectionStatusEnum::CONNECTED);
    EXPECT_TRUE(state().showVpnWarning);
    EXPECT_TRUE(state().enableReceiveNotifications);

    appState.vpnEnabled.setValue(false);
    notifications.status = Status::Denied;
    // The second resume must query again. A status remembered from the first would leave the
    // switch on.
    vm.onResume();
    settle();
    EXPECT_FALSE(state().showVpnWarning);
    EXPECT_FALSE(state().enableReceiveNotifications);

    // The fake still answers Denied, so the switch can turn on only because the callback's word is
    // taken without asking the platform again.
    vm.onNotificationPermissionGranted();
    EXPECT_TRUE(state().enableReceiveNotifications);
}

// Coming back from the background resumes the screen first; the host's VPN check reports after that.
TEST_F(SettingsLifecycleTest, TheVpnWarningFollowsAReportThatComesAfterTheResume) {
    auto& vm = create();
    vm.onResume();
    settle();
    EXPECT_FALSE(state().showVpnWarning);

    // No resume follows this change, so the warning has to come from watching the value, not from
    // reading it once on resume.
    appState.vpnEnabled.setValue(true);
    settle();
    EXPECT_TRUE(state().showVpnWarning);

    // Pause, resume and the new value come without a settle() between them. The warning must still
    // clear, so resuming has to pick up the watching that the pause ended.
    vm.onPause();
    vm.onResume();
    appState.vpnEnabled.setValue(false);
    settle();
    EXPECT_FALSE(state().showVpnWarning);
}

TEST_F(SettingsLifecycleTest, DestroyLeavesTheClientsListenersAndAllowsReconnecting) {
    create();
    // Set after create(), so that the true expected below can come only from what destroy() does.
    reconnectAllowed = false;
    destroy();
    EXPECT_EQ(client.listenerCount(), 0U);
    EXPECT_TRUE(reconnectAllowed.load());
}

// ---- Errors shown as toasts ----

struct ErrorCase {
    const char* name;
    // Held as an exception pointer so that one table can carry exceptions of unrelated types.
    std::exception_ptr error;
    std::vector<std::string> toasts;
};

void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsErrorTest : public SettingsFixture, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SettingsErrorTest, ShowsOneToastForAFailureAndNoneForACancellation) {
    const ErrorCase& c = GetParam();
    auto& vm = create();
    Collected<std::string> toasts(io.get_executor(), vm.snackbarError());
    settle();

    vm.onError(c.error);
    settle();

    EXPECT_EQ(toasts.values, c.toasts);
}

// Asio reports a cancelled operation as operation_aborted. That is the end of work nobody waits
// for any more, so it must not reach the user, while an ordinary exception is shown with its own
// text.
INSTANTIATE_TEST_SUITE_P(
    Errors, SettingsErrorTest,
    ::testing::Values(
        ErrorCase{"Failure", std::make_exception_ptr(std::runtime_error("Socket closed")), {"Socket closed"}},
        ErrorCase{"Cancellation",
                  std::make_exception_ptr(boost::system::system_error(boost::asio::error::operation_aborted)),
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsScanTest, AScannerFailureIsReportedWithItsTagsThenShownWithTheScannerOpen) {
    auto& vm = create();
    Collected<std::string> toasts(io.get_executor(), vm.snackbarError());
    settle();
    vm.onCameraPermissionGranted();

    vm.onQrScannerViewFailure("camera busy");
    // Checked before settle(): the report is captured within the call, while the toast needs the
    // loop to run. The assertion also protects the index 0 used below.
    ASSERT_EQ(crashReporter.captured.size(), 1U);
    EXPECT_THAT(toasts.values, IsEmpty());
    settle();

    EXPECT_EQ(crashReporter.captured[0].message, "QR Scanner Error: camera busy");
    // The length tag is the size of the scanner's text written as a string: "camera busy" has 6 +
    // 1 + 4 = 11 characters. The prefix in the captured message is not counted.
    EXPECT_EQ(crashReporter.captured[0].tags,
              (std::map<std::string, std::string>{{"scanner.error_source", "qrscanner_callback"},
                                                  {"scanner.library", "zxing-c++"},
                                                  {"error_length", "11"}}));
    EXPECT_TRUE(logged(LogLevel::ERROR, "onQrScannerViewFailure: camera busy"));
    EXPECT_THAT(toasts.values, ElementsAre("camera busy"));
    EXPECT_TRUE(state().showQrScanner);
}

TEST_F(SettingsScanTest, FailingCrashReportsAreLoggedAndTheScreenCarriesOn) {
    crashReporter.failBreadcrumbs = true;
    crashReporter.failCaptures = true;
    auto& vm = create();
    Collected<std::string> toasts(io.get_executor(), vm.snackbarError());
    settle();

    vm.onScanClientIp();
    vm.onQrScannerViewFailure("lens dirty");
    settle();

    EXPECT_TRUE(state().showQrScanner);
    // A scan with the camera allowed adds two breadcrumbs, so two failures are logged. The
    // scanner's failure then logs its own line before its capture fails in turn. None of this
    // keeps the scanner from opening or the toast from showing.
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                ElementsAre("Failed to add Sentry breadcrumb", "Failed to add Sentry breadcrumb",
                            "onQrScannerViewFailure: lens dirty", "Failed to capture Sentry exception"));
    EXPECT_THAT(toasts.values, ElementsAre("lens dirty"));
}

}  // namespace
}  // namespace tallyvane::views::settings::testing
