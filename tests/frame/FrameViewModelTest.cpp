/*
 * Drives a FrameViewModel through the AppState it follows and checks the FrameState it publishes:
 * banners, connection band, printer icon, clock text and waiting messages. A test sets values in
 * appState, calls settle() so that the view model's work on the executor runs, then reads state().
 * Time moves only through advance() on the manual clock, so the tests can tell 999 ms from 1000
 * ms. Values set before create() test the starting state; values set after it test a change.
 */
#include "core/views/frame/FrameViewModel.h"

#include "core/printing_text/TimeText.h"
#include "tests/frame/FrameTestSupport.h"
#include "tests/support/RecordingLogSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyvane::views::frame {
namespace {

using models::PrinterConnectionStatus;
using models::RobotServerConnectionConfig;
using models::TimeFormat;
using models::UserSettings;
using models::ZorvClientConnectionStatusEnum;
using tallyvane::app::NetworkConnection;
using namespace std::chrono_literals;

// The defaults make a complete robot server: service name and password are both filled in. The
// banner cases blank one of them to make the selection stop counting as a server.
RobotServerConnectionConfig robotServer(std::string serviceName = "Zorv-A", std::string password = "secret") {
    return {.serviceName = std::move(serviceName), .password = std::move(password), .name = "Venue"};
}

// Sets neither service name nor password, so the frame takes it as no robot server: no connection
// band, and the internet banner instead of the Wi-Fi one.
RobotServerConnectionConfig cloudOnly() {
    return {.accessCode = "AC-1", .name = "Cloud", .organizationId = "org-1"};
}

UserSettings settingsWith(std::optional<RobotServerConnectionConfig> current, bool fullScreen = false,
                          TimeFormat format = TimeFormat::TWELVE_HOUR) {
    UserSettings settings;
    // The chosen config is also put in the list of known ones. The copy has to be made before the
    // next line moves `current` away.
    if (current) settings.robotServerConnectionConfigs = {*current};
    settings.currentRobotServerConnectionConfig = std::move(current);
    settings.fullScreen = fullScreen;
    settings.timeFormat = format;
    return settings;
}

// Kept apart from the gtest base classes, so that plain tests and the parameterized suites can
// both mix it in.
class FrameFixture : public testing::DrivenMain {
public:
    // Construction leaves the first pass waiting on the executor; settle() runs it, so tests that
    // use create() start from a state that already reflects appState.
    void create() {
        viewModel = std::make_unique<FrameViewModel>(appState, io.get_executor(), clock);
        settle();
    }
    void changeSettings(const UserSettings& settings) {
        appState.setUserSettings(settings);
        settle();
    }
    // Returns a copy, so a check after a change has to call it again.
    FrameState state() const { return viewModel->state().value(); }
    // Computes the expected text from the manual clock at the moment of the call, so the tests
    // hold in whatever time zone they run. A result kept in a variable stays at the old time while
    // the clock moves on.
    std::string timeNow(TimeFormat format) const {
        return printing_text::humanReadableTimeOnly(clock.now(), true, format);
    }

    tallyvane::app::AppState appState;
    std::unique_ptr<FrameViewModel> viewModel;  // last: it goes before what it uses
};

class FrameViewModelTest : public ::testing::Test, public FrameFixture {};

// --- Banners ----------------------------------------------------------------------------------------------

struct Selection {
    const char* name;
    std::optional<RobotServerConnectionConfig> current;
    // The expected verdict on `current`: true only where both service name and password hold more
    // than white space.
    bool serverSelected;
};

struct BannerCase {
    std::string name;
    Selection selection;
    std::optional<NetworkConnection> network;  // none: no reachability report yet
    bool noWifi;
    bool noInternet;
};

// Crosses 7 selections with 4 networks into 28 cases. The Wi-Fi banner needs a selected server and
// the internet banner needs none, so no case expects both. CloudOnly on NoNetwork, for example,
// gives false && true for Wi-Fi and !false && true for internet: only the internet banner shows.
std::vector<BannerCase> bannerCases() {
    const std::vector<Selection> selections{
        {"RobotServer", robotServer(), true},
        {"NothingSelected", std::nullopt, false},
        {"CloudOnly", cloudOnly(), false},
        {"ServiceNameOfSpaces", robotServer("   "), false},
        {"PasswordOfSpaces", robotServer("Zorv-A", "  "), false},
        {"PasswordOfIdeographicSpace", robotServer("Zorv-A", "\u3000"), false},
        {"EmptyServiceName", robotServer(""), false},
    };
    struct Network {
        const char* name;
        std::optional<NetworkConnection> kind;
        bool noWifiWhenSelected;
        bool noInternetWhenNotSelected;
    };
    // Cellular is the row that separates the two banners: it is not enough for a robot server, but
    // it is enough for the other selections. Before the first report neither banner shows, so a
    // start does not begin with a warning.
    const std::vector<Network> networks{
        {"Wifi", NetworkConnection::WIFI, false, false},
        {"Cellular", NetworkConnection::CELLULAR, true, false},
        {"NoNetwork", NetworkConnection::NONE, true, true},
        {"BeforeFirstReport", std::nullopt, false, false},
    };
    std::vector<BannerCase> cases;
    // The joined names, such as CloudOnlyOnCellular, become test names, which gtest needs to be
    // unique and free of spaces and punctuation.
    for (const auto& selection : selections)
        for (const auto& network : networks)
            cases.push_back({std::string(selection.name) + "On" + network.name, selection, network.kind,
                             selection.serverSelected && network.noWifiWhenSelected,
                             !selection.serverSelected && network.noInternetWhenNotSelected});
    return cases;
}

class FrameViewModelBannerTest : public ::testing::TestWithParam<BannerCase>, public FrameFixture {};

TEST_P(FrameViewModelBannerTest, ShowsTheBannerOfTheSelectionAndNetwork) {
    const auto& c = GetParam();
    appState.setUserSettings(settingsWith(c.selection.current));
    create();
    // The settings were in place before create(), but the network comes after it, so these cases
    // also test a change that reaches a running view model. Without a network nothing is set, and
    // AppState's own starting value is tested.
    if (c.network) {
        appState.networkConnection.setValue(*c.network);
        settle();
    }
    EXPECT_EQ(state().showNoWifiBanner, c.noWifi);
    EXPECT_EQ(state().showNoInternetBanner, c.noInternet);
    // The band depends on the selection alone; a missing network does not hide it.
    EXPECT_EQ(state().showConnectionBand, c.selection.serverSelected);
}

INSTANTIATE_TEST_SUITE_P(Selections, FrameViewModelBannerTest, ::testing::ValuesIn(bannerCases()),
                         [](const auto& info) { return info.param.name; });

// The banners depend on two inputs. Here only the selection changes between checks, so a view
// model that worked them out on network reports alone would fail.
TEST_F(FrameViewModelTest, ConnectionSwitchWithTheNetworkUnchangedUpdatesTheBanner) {
    appState.networkConnection.setValue(NetworkConnection::CELLULAR);
    changeSettings(settingsWith(cloudOnly()));
    create();
    ASSERT_FALSE(state().showNoWifiBanner);

    changeSettings(settingsWith(robotServer()));
    EXPECT_TRUE(state().showNoWifiBanner);
    EXPECT_TRUE(state().showConnectionBand);

    // Losing the network first leaves the server's Wi-Fi banner up; dropping the selection must
    // then exchange it for the internet banner.
    appState.networkConnection.setValue(NetworkConnection::NONE);
    settle();
    changeSettings(settingsWith(std::nullopt));
    EXPECT_FALSE(state().showNoWifiBanner);
    EXPECT_TRUE(state().showNoInternetBanner);
    EXPECT_FALSE(state().showConnectionBand);
}

TEST_F(FrameViewModelTest, BandFollowsTheLinkStatus) {
    changeSettings(settingsWith(robotServer()));
    create();
    EXPECT_EQ(state().linkStatus, ZorvClientConnectionStatusEnum::DISCONNECTED);
    // DISCONNECTED comes last because it is also the starting value: tried first, it would pass
    // even if no change were followed.
    for (auto link : {ZorvClientConnectionStatusEnum::CONNECTING, ZorvClientConnectionStatusEnum::CONNECTED,
                      ZorvClientConnectionStatusEnum::DISCONNECTED}) {
        appState.serverConnectionState.setValue(link);
        settle();
        EXPECT_EQ(state().linkStatus, link);
    }
}

// The reason of the last failed attempt shows only while the link is down: a new attempt under way or a link
// made hides it, and a link that drops again shows it once more until the next attempt says otherwise.
TEST_F(FrameViewModelTest, BandGivesTheReasonOnlyWhileTheLinkIsDown) {
    changeSettings(settingsWith(robotServer()));
    create();
    EXPECT_EQ(state().linkProblem, models::LinkProblem::NONE);
    appState.linkProblem.setValue(models::LinkProblem::NOT_FOUND);
    settle();
    EXPECT_EQ(state().linkProblem, models::LinkProblem::NOT_FOUND);

    // From here only the link status changes, while appState.linkProblem keeps NOT_FOUND. The
    // reason must therefore be hidden in the frame's state and not erased at its source, or it
    // could not come back below.
    appState.serverConnectionState.setValue(ZorvClientConnectionStatusEnum::CONNECTING);
    settle();
    EXPECT_EQ(state().linkProblem, models::LinkProblem::NONE);
    appState.serverConnectionState.setValue(ZorvClientConnectionStatusEnum::DISCONNECTED);
    settle();
    EXPECT_EQ(state().linkProblem, models::LinkProblem::NOT_FOUND);

    // The status stays the same this time, so a new reason must reach the state by itself.
    appState.linkProblem.setValue(models::LinkProblem::REFUSED);
    settle();
    EXPECT_EQ(state().linkStatus, ZorvClientConnectionStatusEnum::DISCONNECTED);
    EXPECT_EQ(state().linkProblem, models::LinkProblem::REFUSED);
}

// --- Printer ----------------------------------------------------------------------------------------------

struct PrinterCase {
    const char* name;
    PrinterConnectionStatus status;
    bool printIcon;
};

class FrameViewModelPrinterIconTest : public ::testing::TestWithParam<PrinterCase>, public FrameFixture {};

TEST_P(FrameViewModelPrinterIconTest, ShowsThePrintIconOnlyWhileConnected) {
    // Starting from a shown icon makes the rows that expect false prove that it goes away, not
    // that it was never there. The Connected row sets the same value again, and the icon must
    // stay.
    appState.printerConnectionStatus.setValue(PrinterConnectionStatus::CONNECTED);
    create();
    ASSERT_TRUE(state().printerConnected);
    appState.printerConnectionStatus.setValue(GetParam().status);
    settle();
    EXPECT_EQ(state().printerConnected, GetParam().printIcon);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, FrameViewModelPrinterIconTest,
    ::testing::Values(PrinterCase{"Disconnected", PrinterConnectionStatus::DISCONNECTED, false},
                      PrinterCase{"Connecting", PrinterConnectionStatus::CONNECTING, false},
                      PrinterCase{"Connected", PrinterConnectionStatus::CONNECTED, true},
                      PrinterCase{"ConnectFail", PrinterConnectionStatus::CONNECT_FAIL, false},
                      PrinterCase{"ConnectInterrupted", PrinterConnectionStatus::CONNECT_INTERRUPTED, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Clock ------------------------------------------------------------------------------------------------

TEST_F(FrameViewModelTest, ClockIsEmptyUntilTheFirstPassThenShowsTheTime) {
    appState.setUserSettings(settingsWith(std::nullopt, true));
    // Built by hand, because create() settles at once and would hide the empty text before the
    // first pass.
    viewModel = std::make_unique<FrameViewModel>(appState, io.get_executor(), clock);
    EXPECT_EQ(state().currentTime, "");
    settle();
    EXPECT_TRUE(state().fullScreen);
    EXPECT_EQ(state().currentTime, timeNow(TimeFormat::TWELVE_HOUR));
    EXPECT_FALSE(state().currentTime.empty());
}

TEST_F(FrameViewModelTest, TimeShowsAtOnceWhenFullScreenTurnsOnAndIsRewrittenEveryPeriod) {
    create();
    EXPECT_FALSE(state().fullScreen);
    EXPECT_EQ(state().currentTime, "");

    changeSettings(settingsWith(std::nullopt, true));
    EXPECT_TRUE(state().fullScreen);
    const std::string first = timeNow(TimeFormat::TWELVE_HOUR);
    EXPECT_EQ(state().currentTime, first);

    // The minute turns half a second in, but the text waits for the next pass.
    advance(999ms);
    // The manual clock now reads 22:14:00.499 UTC. The first pass ran at 22:13:59.5, so the next
    // is due one millisecond from here.
    EXPECT_EQ(state().currentTime, first);
    advance(1ms);
    EXPECT_EQ(state().currentTime, timeNow(TimeFormat::TWELVE_HOUR));
    // Without this check a clock that never rewrote its text could pass, if the start time were
    // ever moved to the middle of a minute.
    EXPECT_NE(state().currentTime, first);

    // Sixty more periods end on a pass at 22:15:00.5 UTC, which shows that the passes go on and do
    // not stop after the second.
    advance(60'000ms);
    EXPECT_EQ(state().currentTime, timeNow(TimeFormat::TWELVE_HOUR));
}

TEST_F(FrameViewModelTest, TimeFormatChangeShowsWithinOnePeriod) {
    changeSettings(settingsWith(std::nullopt, true, TimeFormat::TWELVE_HOUR));
    create();
    // Stops in mid-period, 700 ms before the next pass. Text in the new format right after the
    // change can then come only from a restart, not from a pass that happened to be due.
    advance(300ms);
    const std::string twelveHour = state().currentTime;
    ASSERT_THAT(twelveHour, ::testing::AnyOf(::testing::EndsWith("AM"), ::testing::EndsWith("PM")));

    // The new format restarts the clock: the time shows in it at once, and the passes go on from there.
    changeSettings(settingsWith(std::nullopt, true, TimeFormat::TWENTY_FOUR_HOUR));
    EXPECT_EQ(state().currentTime, timeNow(TimeFormat::TWENTY_FOUR_HOUR));
    // AM and PM both end in M, so this one check rules out both.
    EXPECT_THAT(state().currentTime, ::testing::Not(::testing::EndsWith("M")));
    // The change came at 300 ms, so the restarted clock's next pass falls at 1300 ms, or
    // 22:14:00.8 UTC, after the minute has turned.
    advance(1000ms);
    EXPECT_EQ(state().currentTime, timeNow(TimeFormat::TWENTY_FOUR_HOUR));
}

TEST_F(FrameViewModelTest, NoTimerWhileFullScreenIsOff) {
    create();
    // A sleeper is a wait pending on the manual clock. Zero shows that no clock loop is running,
    // which the empty text alone would not prove.
    EXPECT_EQ(clock.sleeperCount(), 0U);
    advance(3000ms);
    EXPECT_EQ(state().currentTime, "");

    changeSettings(settingsWith(std::nullopt, true));
    EXPECT_EQ(clock.sleeperCount(), 1U);

    changeSettings(settingsWith(std::nullopt, false));
    // Turning full screen off must cancel the pending wait at once, not let it run out, and must
    // clear the text as well.
    EXPECT_EQ(clock.sleeperCount(), 0U);
    EXPECT_FALSE(state().fullScreen);
    EXPECT_EQ(state().currentTime, "");
    advance(3000ms);
    EXPECT_EQ(state().currentTime, "");
}

TEST_F(FrameViewModelTest, OtherSettingChangesLeaveTheRunningClockAlone) {
    changeSettings(settingsWith(std::nullopt, true));
    create();
    advance(400ms);
    const std::string before = state().currentTime;
    // A connection switch while the clock runs restarts nothing: the next pass still comes 1000 ms after
    // the last, when the minute has turned.
    changeSettings(settingsWith(robotServer(), true));
    EXPECT_EQ(state().currentTime, before);
    EXPECT_EQ(clock.sleeperCount(), 1U);
    // 400 + 599 = 999 ms, one short of the pass. Had the switch restarted the clock at 400 ms, the
    // next pass would come at 1400 ms, and the last check would still find the old minute.
    advance(599ms);
    EXPECT_EQ(state().currentTime, before);
    advance(1ms);
    EXPECT_EQ(state().currentTime, timeNow(TimeFormat::TWELVE_HOUR));
}

TEST_F(FrameViewModelTest, LogsItsCreationAndStartsWithAnUnknownBattery) {
    // The sink has to be in place before create(), which is when the line is logged.
    tallyvane::testing::RecordingLogSink log;
    create();
    EXPECT_THAT(log.messages(utility::LogLevel::INFO), ::testing::Contains("FrameViewModel: onCreate"));
    EXPECT_EQ(state().batteryLevel, -1.0);
    EXPECT_FALSE(state().batteryCharging);
}

// Messages the desktop could not show stay one at a time, oldest first, each until dismissed.
TEST_F(FrameViewModelTest, ShowsUnshownMessagesOneAtATimeUntilDismissed) {
    create();
    EXPECT_FALSE(state().showMessage);
    appState.unshownMessages.setValue({{"Robot 1", "Table 4 needs help"}, {"Robot 2", "Guest at the door"}});
    settle();
    EXPECT_TRUE(state().showMessage);
    EXPECT_EQ(state().messageTitle, "Robot 1");
    EXPECT_EQ(state().messageText, "Table 4 needs help");

    // Dismissing takes the front message off the list in appState, and the state follows: two
    // messages, then one, then none. The title and text therefore change without a new value from
    // the test.
    viewModel->dismissMessage();
    settle();
    EXPECT_EQ(state().messageTitle, "Robot 2");
    EXPECT_EQ(state().messageText, "Guest at the door");
    viewModel->dismissMessage();
    settle();
    EXPECT_FALSE(state().showMessage);
    EXPECT_TRUE(appState.unshownMessages.value().empty());
    viewModel->dismissMessage();  // nothing left: nothing happens
    settle();
    EXPECT_FALSE(state().showMessage);
}

}  // namespace
}  // namespace tallyvane::views::frame
