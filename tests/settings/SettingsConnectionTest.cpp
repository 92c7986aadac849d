/*
 * Takes the settings view model from a scanned code to a saved connection and checks the screen,
 * the stored settings, the log, the analytics and the order of calls. A typical test scripts
 * discovery, the client or the access-code check, creates the view model, hands it a code, then
 * runs the loop with settle() and moves the manual clock with advance(), so pauses and time limits
 * cost no real time. The fakes report to one shared probe, which notes the reconnect flag and the
 * connecting dialog at each recorded call; comparing its whole list proves both the order and the
 * conditions of the calls.
 */
#include "tests/settings/SettingsFixture.h"

#include "core/utility/Json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyvane::views::settings::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using utility::LogLevel;

// Both values are also typed into the JSON codes below. Change them together, or the secrecy check
// would search for text that no code contains and prove nothing.
constexpr const char* kPassword = "s3cret-pw";
constexpr const char* kAccessCode = "AC-secret-9";

// The address is looked up while reconnecting is still allowed and no dialog shows, so a code
// refused at this point has not disturbed the link.
ProbeEntry lookup() {
    return {"lookup", true, false};
}
// In service-name mode the flag is down and the dialog up from the disconnect to the save.
// ProbeEntry compares all its fields, so the right call at the wrong moment fails too.
ProbeEntry duringConnection(std::string call) {
    return {std::move(call), false, true};
}

// Takes the expected text from the decoder itself, so the NotJson case does not fix the decoder's
// wording. Only the exception matters; the decoded value is dropped.
std::string decodingErrorOf(const std::string& code) {
    try {
        utility::jsonConfig.decode<RobotServerConnectionConfig>(code);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "decoded";
}

// ---- Mode and resolution: which connection a code asks for, and where it is refused ----

struct CodeCase {
    // Becomes the end of the test's name, so it must be unique within the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::string code;
    // The address counts only when this is true. True without an address means a server that was
    // found but has nothing to connect to.
    bool discovered;
    std::optional<std::string> address;
    // The connection saved as the current one; none: nothing saved.
    std::optional<RobotServerConnectionConfig> saved;
    // The exact text on the screen, which must also be the message of the logged error. Each case
    // sets either this or `saved`, and that choice picks the branch of checks in the test.
    std::optional<std::string> error;
    // The calls the flow made, with the reconnect flag and the dialog as they were at each.
    std::vector<ProbeEntry> calls;
};

// GoogleTest finds this through the argument's namespace and prints the name when a case fails,
// instead of the object's raw bytes.
void PrintTo(const CodeCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsCodeTest : public SettingsFixture, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(SettingsCodeTest, ChoosesTheModeAndResolvesBeforeTouchingTheLink) {
    const CodeCase& c = GetParam();
    // discover() fills both the app state and the mDNS fake, so the two agree. Without it the name
    // is unknown, and the flow is expected to stop before any lookup.
    if (c.discovered) discover("Venue", c.address);
    auth.organization = {"org-7", "Harbour Grill"};
    auto& vm = create();

    vm.onQrScannerViewFinished(c.code);
    settle();
    // Service-name mode pauses 20 ms between disconnecting and connecting. 30 ms gets past that,
    // and with no attempts scripted the client's first one succeeds at once.
    advance(options.disconnectPause + 10ms);

    const SettingsState s = state();
    EXPECT_FALSE(s.showConnecting);
    EXPECT_EQ(s.showError, c.error);
    EXPECT_EQ(s.showConnectionSuccessfulAlert, c.saved.has_value());
    EXPECT_EQ(probe.entries(), c.calls);
    // Holds for refused codes as well: however the flow ends, the flag must be up again.
    EXPECT_TRUE(reconnectAllowed.load());

    const UserSettings settings = stored();
    EXPECT_EQ(settings.currentRobotServerConnectionConfig, c.saved);
    EXPECT_EQ(s.currentConnectionConfig, c.saved);
    EXPECT_EQ(s.connectionConfigs, settings.robotServerConnectionConfigs);
    if (c.saved) {
        EXPECT_THAT(settings.robotServerConnectionConfigs, ElementsAre(*c.saved));
        // A service name decides the mode whenever it is there: AllThreeMembers carries an access
        // code too, yet expects "service_name".
        const std::string mode = c.saved->serviceName ? "service_name" : "access_code";
        EXPECT_THAT(analytics.events, ElementsAre(AnalyticsEvent{"settings_qr_scanned", {}},
                                                  AnalyticsEvent{"settings_config_added", {{"mode", mode}}}));
        EXPECT_THAT(log.messages(LogLevel::ERROR), IsEmpty());
    } else {
        EXPECT_THAT(settings.robotServerConnectionConfigs, IsEmpty());
        EXPECT_THAT(analytics.events, ElementsAre(AnalyticsEvent{"settings_qr_scanned", {}}));
        EXPECT_THAT(log.messages(LogLevel::ERROR), ElementsAre("Failed to connect to robot server 2"));
        // Fatal on purpose, as the next check reads the optional.
        ASSERT_TRUE(c.error);
        // The failure has to be the last line logged, and its exception must carry the same text
        // the user sees.
        EXPECT_EQ(utility::readableMessage(log.lines().back().error), *c.error);
    }
    // Service-name mode never asks the cloud, even with an access code in the code.
    EXPECT_EQ(auth.validatedCodes.empty(), !c.saved || c.saved->serviceName.has_value());
    // The breadcrumb tells the length of the code, not its content: "{}" gives 2 chars and
    // "venue-42" gives 8.
    EXPECT_THAT(crashReporter.breadcrumbMessages(),
                ElementsAre("QR code successfully scanned (" + std::to_string(c.code.size()) +
                            " chars via ZXing-C++)"));
    // Secrets reach neither the dialog nor the log.
    for (const char* secret : {kPassword, kAccessCode}) {
        // logMentions() also searches the texts of logged exceptions, so a secret that travels
        // inside an error is caught.
        EXPECT_FALSE(logMentions(secret)) << secret;
        EXPECT_EQ(s.showError.value_or("").find(secret), std::string::npos) << secret;
    }
}

// The calls show how far each code gets. Blank members, text that is not JSON and an unknown name
// stop with no calls; a missing or malformed address stops after the lookup. An access code alone
// goes straight to the save with the flag still up, because that mode opens no link. Error texts
// that quote the code show its password and access code as asterisks.
INSTANTIATE_TEST_SUITE_P(
    Codes, SettingsCodeTest,
    ::testing::Values(
        CodeCase{"ServiceNameAndPassword",
                 R"({"serviceName":"Venue","password":"s3cret-pw"})",
                 true,
                 "10.1.2.3",
                 serviceConfig("Venue", kPassword),
                 std::nullopt,
                 {lookup(), duringConnection("disconnect"), duringConnection("connect"),
                  duringConnection("save")}},
        CodeCase{"NameNotDiscovered",
                 R"({"serviceName":"Venue","password":"s3cret-pw"})",
                 false,
                 std::nullopt,
                 std::nullopt,
                 "<service_not_found_name:Venue>",
                 {}},
        CodeCase{"DiscoveredWithoutAddress",
                 R"({"serviceName":"Venue","password":"s3cret-pw"})",
                 true,
                 std::nullopt,
                 std::nullopt,
                 "<no_ip_found_for_service_name:Venue>",
                 {lookup()}},
        CodeCase{"InvalidAddress",
                 R"({"serviceName":"Venue","password":"s3cret-pw"})",
                 true,
                 "10.1.2",
                 std::nullopt,
                 "<invalid_ip_address_format>",
                 {lookup()}},
        CodeCase{"AccessCodeOnly",
                 R"({"accessCode":"AC-secret-9"})",
                 false,
                 std::nullopt,
                 organizationConfig(kAccessCode, "Harbour Grill", "org-7"),
                 std::nullopt,
                 {{"save", true, true}}},
        CodeCase{"BlankPasswordWithoutAccessCode",
                 R"({"serviceName":"Venue","password":"  "})",
                 true,
                 "10.1.2.3",
                 std::nullopt,
                 R"(<invalid_qr_data:{"serviceName":"Venue","password":"****"}>)",
                 {}},
        CodeCase{"PasswordWithBlankServiceName",
                 R"({"serviceName":" ","password":"s3cret-pw","accessCode":""})",
                 true,
                 "10.1.2.3",
                 std::nullopt,
                 R"(<invalid_qr_data:{"serviceName":" ","password":"****","accessCode":"****"}>)",
                 {}},
        CodeCase{"EmptyObject", "{}", true, "10.1.2.3", std::nullopt, "<invalid_qr_data:{}>", {}},
        CodeCase{"NotJson", "venue-42", true, "10.1.2.3", std::nullopt, decodingErrorOf("venue-42"), {}},
        CodeCase{
            "AllThreeMembers",
            R"({"serviceName":"Venue","password":"s3cret-pw","accessCode":"AC-secret-9"})",
            true,
            "10.1.2.3",
            RobotServerConnectionConfig{
                .serviceName = "Venue", .password = kPassword, .accessCode = kAccessCode, .name = "Venue"},
            std::nullopt,
            {lookup(), duringConnection("disconnect"), duringConnection("connect"),
             duringConnection("save")}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The connection: attempts, time limits and the pause between them ----

struct ConnectCase {
    const char* name;
    // One entry for each expected try. The number of connects must equal its size, so an extra try
    // fails the test.
    std::vector<Attempt> attempts;
    // The error text shown; none: the connection succeeds.
    std::optional<std::string> error;
    // The earliest time after the scan at which the connection may succeed.
    std::chrono::milliseconds earliest;
};

void PrintTo(const ConnectCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsConnectTest : public SettingsFixture, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(SettingsConnectTest, TriesTwiceWithinTheLimitsAndSavesOnlyOnSuccess) {
    const ConnectCase& c = GetParam();
    discover("Venue", "10.1.2.3");
    client.attempts = c.attempts;
    auto& vm = create();

    vm.onQrScannerViewFinished(R"({"serviceName":"Venue","password":"s3cret-pw"})");
    settle();
    ASSERT_TRUE(state().showConnecting);
    // settle() leaves the manual clock alone, so this is still the time of the scan. The 2 s bound
    // only stops a flow that never ends: even two hanging attempts need just 20 + 100 + 30 + 100 =
    // 250 ms.
    const auto started = clock.now();
    while (state().showConnecting && clock.now() - started < 2s) advance(5ms);
    const auto ended = clock.now() - started;

    const std::size_t attempts = c.attempts.size();
    EXPECT_EQ(client.connectedConfigs().size(), attempts);
    // A retry repeats the connect and nothing else: one lookup and one disconnect serve both
    // attempts, and a save follows only a success.
    std::vector<ProbeEntry> calls{lookup(), duringConnection("disconnect")};
    for (std::size_t i = 0; i < attempts; ++i) calls.push_back(duringConnection("connect"));
    if (!c.error) calls.push_back(duringConnection("save"));
    EXPECT_EQ(probe.entries(), calls);
    EXPECT_TRUE(reconnectAllowed.load());
    EXPECT_EQ(logged(LogLevel::ERROR, "Attempt 1 failed, retrying..."), attempts == 2);
    // A time-out is a failure to show, never a cancellation.
    EXPECT_FALSE(logged(LogLevel::INFO, "Connection attempt cancelled"));

    const SettingsState s = state();
    EXPECT_FALSE(s.showConnecting);
    EXPECT_EQ(s.showError, c.error);
    if (c.error) {
        EXPECT_FALSE(s.showConnectionSuccessfulAlert);
        EXPECT_TRUE(logged(LogLevel::ERROR, "Failed to connect to robot server"));
        EXPECT_EQ(stored(), UserSettings{});
        EXPECT_EQ(client.getClientConnectionStatus(), models::ZorvClientConnectionStatusEnum::DISCONNECTED);
    } else {
        EXPECT_TRUE(s.showConnectionSuccessfulAlert);
        // Only a lower bound, since an earlier success would mean that a pause or time limit was
        // cut short. The failing cases carry 0 ms because this check does not run for them.
        EXPECT_GE(ended, c.earliest);
        EXPECT_EQ(stored().currentRobotServerConnectionConfig, serviceConfig("Venue", kPassword));
        EXPECT_EQ(client.getClientConnectionStatus(), models::ZorvClientConnectionStatusEnum::CONNECTED);
    }
}

// The times add the pause after disconnecting, a full time limit for a hanging attempt or nothing
// for a refused one, and the delay before the retry. Hang then success gives 20 + 100 + 30 = 150
// ms; refusal then success gives 20 + 30 = 50 ms.
INSTANTIATE_TEST_SUITE_P(
    Attempts, SettingsConnectTest,
    ::testing::Values(
        ConnectCase{"FirstTrySucceeds", {Attempt::Succeed}, std::nullopt, 20ms},
        ConnectCase{"FirstTimesOutSecondSucceeds",
                    {Attempt::Hang, Attempt::Succeed},
                    std::nullopt,
                    20ms + 100ms + 30ms},
        ConnectCase{
            "FirstRefusedSecondSucceeds", {Attempt::Fail, Attempt::Succeed}, std::nullopt, 20ms + 30ms},
        ConnectCase{
            "BothTimeOut", {Attempt::Hang, Attempt::Hang}, "<connecting_to_robot_server_timed_out>", 0ms},
        ConnectCase{
            "BothRefused", {Attempt::Fail, Attempt::Fail}, "Connection refused by the robot server", 0ms}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Cancelling the connecting dialog ----

struct CancelCase {
    const char* name;
    // How long after the scan the user cancels.
    std::chrono::milliseconds after;
    // Connects begun by the time of the cancel; the count must not grow afterwards.
    std::size_t attempts;
};

void PrintTo(const CancelCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsCancelTest : public SettingsFixture, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(SettingsCancelTest, EndsTheFlowQuietlyWithTheLinkDownAndNothingSaved) {
    const CancelCase& c = GetParam();
    discover("Venue", "10.1.2.3");
    // With both attempts hanging, no success can end the flow before the cancel arrives.
    client.attempts = {Attempt::Hang, Attempt::Hang};
    auto& vm = create();
    vm.onQrScannerViewFinished(R"({"serviceName":"Venue","password":"s3cret-pw"})");
    settle();
    advance(c.after);
    ASSERT_TRUE(state().showConnecting);
    ASSERT_FALSE(reconnectAllowed.load());

    // Alerts are dismissed while the dialog is up, with no settle() before the cancel, which must
    // still find the running flow and end it.
    vm.onDismissAlerts();
    vm.onCancelConnect();
    settle();
    // Longer than the whole flow could last, so a late retry, error or save would have shown by
    // now.
    advance(1s);

    const SettingsState s = state();
    EXPECT_FALSE(s.showConnecting);
    EXPECT_EQ(s.showError, std::nullopt);
    EXPECT_FALSE(s.showConnectionSuccessfulAlert);
    EXPECT_TRUE(logged(LogLevel::INFO, "Connection attempt cancelled"));
    EXPECT_FALSE(logged(LogLevel::ERROR, "Failed to connect to robot server"));
    EXPECT_EQ(client.connectedConfigs().size(), c.attempts);
    // One disconnect by the flow before its attempts, one by the cancel.
    EXPECT_EQ(client.disconnectCount(), 2);
    EXPECT_EQ(client.getClientConnectionStatus(), models::ZorvClientConnectionStatusEnum::DISCONNECTED);
    EXPECT_TRUE(reconnectAllowed.load());
    EXPECT_EQ(stored(), UserSettings{});
}

// 5 ms lies in the 20 ms pause, before any connect. 40 ms is 20 ms into the first attempt. 130 ms
// is past that attempt's 100 ms limit and 10 ms into the 30 ms delay, so the second attempt never
// starts.
INSTANTIATE_TEST_SUITE_P(Moments, SettingsCancelTest,
                         ::testing::Values(CancelCase{"DuringThePauseAfterDisconnecting", 5ms, 0},
                                           CancelCase{"DuringTheFirstAttempt", 20ms + 20ms, 1},
                                           CancelCase{"DuringThePauseBetweenAttempts", 20ms + 100ms + 10ms,
                                                      1}),
                         [](const auto& info) { return std::string(info.param.name); });

class SettingsConnectionFlowTest : public SettingsFixture {};

TEST_F(SettingsConnectionFlowTest, ANewScanAfterACancelConnects) {
    discover("Venue", "10.1.2.3");
    // The client picks its entry by the number of connects so far, across scans: the first scan
    // hangs, and the second scan's first attempt takes the second entry.
    client.attempts = {Attempt::Hang, Attempt::Succeed};
    auto& vm = create();
    vm.onQrScannerViewFinished(R"({"serviceName":"Venue","password":"s3cret-pw"})");
    settle();
    // Past the 20 ms pause, so the cancel interrupts a connect that is already hanging.
    advance(30ms);
    vm.onCancelConnect();
    settle();
    ASSERT_EQ(client.connectedConfigs().size(), 1U);

    vm.onQrScannerViewFinished(R"({"serviceName":"Venue","password":"s3cret-pw"})");
    settle();
    advance(100ms);

    EXPECT_TRUE(state().showConnectionSuccessfulAlert);
    EXPECT_EQ(stored().currentRobotServerConnectionConfig, serviceConfig("Venue", kPassword));
    EXPECT_TRUE(reconnectAllowed.load());
}

// ---- Access-code mode ----

TEST_F(SettingsConnectionFlowTest, ARefusedAccessCodeShowsTheErrorAndLeavesTheLinkAlone) {
    auth.failure = std::make_exception_ptr(std::runtime_error("Access code not accepted"));
    auto& vm = create();

    vm.onQrScannerViewFinished(R"({"accessCode":"AC-secret-9"})");
    settle();

    EXPECT_FALSE(state().showConnecting);
    EXPECT_EQ(state().showError, "Access code not accepted");
    EXPECT_THAT(log.messages(LogLevel::ERROR), ElementsAre("Failed to validate access code"));
    EXPECT_THAT(auth.validatedCodes, ElementsAre(kAccessCode));
    // A refused code ends the flow before any lookup, connect, disconnect or save, so a link that
    // is already up stays as it is.
    EXPECT_THAT(probe.entries(), IsEmpty());
    EXPECT_EQ(client.disconnectCount(), 0);
    EXPECT_EQ(stored(), UserSettings{});

    vm.onDismissAlerts();
    EXPECT_EQ(state().showError, std::nullopt);
}

// ---- The flow and the view model's life ----

TEST_F(SettingsConnectionFlowTest, AFlowRunningWhenTheScreenGoesFinishesAndAllowsReconnecting) {
    discover("Venue", "10.1.2.3");
    auto& vm = create();
    // The view model's two listeners must go with it, although the flow it started carries on.
    EXPECT_EQ(client.listenerCount(), 2U);
    vm.onQrScannerViewFinished(R"({"serviceName":"Venue","password":"s3cret-pw"})");
    settle();
    ASSERT_FALSE(reconnectAllowed.load());

    // state() must not be called after this, as it reads through the pointer that destroy()
    // resets. The remaining checks use the store, the client and the flag.
    destroy();
    EXPECT_EQ(client.listenerCount(), 0U);
    // The screen's end allows reconnecting at once; the flow takes the flag again while it connects.
    advance(100ms);

    EXPECT_EQ(stored().currentRobotServerConnectionConfig, serviceConfig("Venue", kPassword));
    EXPECT_EQ(client.getClientConnectionStatus(), models::ZorvClientConnectionStatusEnum::CONNECTED);
    EXPECT_TRUE(reconnectAllowed.load());
}

TEST_F(SettingsConnectionFlowTest, TheClientsStatusAndErrorsReachTheStateAndTheToast) {
    auto& vm = create();
    // The collector has to be listening before the client emits, hence the settle() ahead of both
    // emits.
    Collected<std::string> toasts(io.get_executor(), vm.snackbarError());
    settle();

    client.emitStatus(models::ZorvClientConnectionStatusEnum::CONNECTING);
    client.emitError(std::make_exception_ptr(std::runtime_error("Socket closed")));
    settle();

    EXPECT_EQ(state().zorvConnectionStatus, models::ZorvClientConnectionStatusEnum::CONNECTING);
    EXPECT_THAT(toasts.values, ElementsAre("Socket closed"));
}

}  // namespace
}  // namespace tallyvane::views::settings::testing
