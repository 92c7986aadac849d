/*
 * Checks how the settings view model deletes and selects saved connections and stores the time
 * format and full screen options. Tests put settings in the store, usually before the view model
 * is created because it starts from them, then call a handler and settle the loop. The outcome is
 * read from the store and, depending on the test, from the app state and the screen state, which
 * have to agree. Two tests hold back a write of the utility service, let another change land and
 * then release it, to show that the delayed write builds on the newest settings.
 */
#include "tests/settings/SettingsFixture.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyvane::views::settings::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using utility::LogLevel;

// The password is left to the helper's default, which matches the "s3cret" scanned further down;
// that is why serviceConfig("Venue") can be compared with a scanned connection.
const RobotServerConnectionConfig kAlpha = serviceConfig("Alpha");
const RobotServerConnectionConfig kBravo = serviceConfig("Bravo");
const RobotServerConnectionConfig kCafe = organizationConfig("AC-3", "Cafe", "org-3");
// Equal to kAlpha in every field but its name.
const RobotServerConnectionConfig kAlphaRenamed = serviceConfig("Alpha", "s3cret", "Alpha bar");

// The time format acts as a marker: deleting a connection must not touch it, and the option test
// needs it to differ from the twelve-hour format it selects. The current connection is not checked
// against the saved list, so callers have to pass a matching pair.
UserSettings settingsWith(std::vector<RobotServerConnectionConfig> saved,
                          std::optional<RobotServerConnectionConfig> current) {
    UserSettings settings;
    settings.timeFormat = models::TimeFormat::TWENTY_FOUR_HOUR;
    settings.robotServerConnectionConfigs = std::move(saved);
    settings.currentRobotServerConnectionConfig = std::move(current);
    return settings;
}

// ---- Deleting a saved connection ----

struct DeleteCase {
    const char* name;
    std::vector<RobotServerConnectionConfig> saved;
    std::optional<RobotServerConnectionConfig> current;
    RobotServerConnectionConfig deleted;
    // Order counts, since the vectors are compared element by element.
    std::vector<RobotServerConnectionConfig> remaining;
    // Empty when nothing is left to become current.
    std::optional<RobotServerConnectionConfig> newCurrent;
    // Expected number of times the client is told to disconnect: 1 if the deleted connection was
    // the current one, otherwise 0.
    int disconnects;
};

void PrintTo(const DeleteCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsDeleteTest : public SettingsFixture, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(SettingsDeleteTest, RemovesEveryEqualEntryAndMovesTheCurrentOne) {
    const DeleteCase& c = GetParam();
    haveSettings(settingsWith(c.saved, c.current));
    auto& vm = create();

    vm.onRequestDeleteConnectionConfig(c.deleted);
    // The request only marks the connection, so that the user can still back out; the removal
    // starts with the confirmation.
    EXPECT_EQ(state().pendingDeleteConfig, c.deleted);
    vm.onConfirmDeleteConnectionConfig();
    settle();

    const UserSettings settings = stored();
    EXPECT_EQ(settings.robotServerConnectionConfigs, c.remaining);
    EXPECT_EQ(settings.currentRobotServerConnectionConfig, c.newCurrent);
    EXPECT_EQ(settings.timeFormat, models::TimeFormat::TWENTY_FOUR_HOUR);
    // The app state has to carry the same settings as the store, otherwise other readers would go
    // on using the deleted connection.
    EXPECT_EQ(appState.userSettings(), settings);
    const SettingsState s = state();
    EXPECT_EQ(s.connectionConfigs, c.remaining);
    EXPECT_EQ(s.currentConnectionConfig, c.newCurrent);
    EXPECT_EQ(s.pendingDeleteConfig, std::nullopt);
    EXPECT_EQ(client.disconnectCount(), c.disconnects);
    EXPECT_THAT(log.messages(LogLevel::ERROR), IsEmpty());
}

// In TheCurrentAmongOthers, deleting Bravo from Alpha, Bravo, Cafe leaves Alpha and Cafe; Bravo
// was current, so Alpha, the first one left, takes over and the client disconnects once. In
// TwoEqualEntries, deleting Alpha from Alpha, Bravo, Alpha removes both copies, and Bravo stays
// current with no disconnect. The twin case shows that the name is part of the comparison, so
// Alpha survives when its renamed twin goes.
INSTANTIATE_TEST_SUITE_P(
    Deletions, SettingsDeleteTest,
    ::testing::Values(
        DeleteCase{"TheOnlyOneWhileCurrent", {kAlpha}, kAlpha, kAlpha, {}, std::nullopt, 1},
        DeleteCase{
            "TheCurrentAmongOthers", {kAlpha, kBravo, kCafe}, kBravo, kBravo, {kAlpha, kCafe}, kAlpha, 1},
        DeleteCase{"OneThatIsNotCurrent", {kAlpha, kBravo}, kAlpha, kBravo, {kAlpha}, kAlpha, 0},
        DeleteCase{"TwoEqualEntries", {kAlpha, kBravo, kAlpha}, kBravo, kAlpha, {kBravo}, kBravo, 0},
        DeleteCase{"ATwinDifferingInItsNameOnly",
                   {kAlpha, kAlphaRenamed},
                   kAlpha,
                   kAlphaRenamed,
                   {kAlpha},
                   kAlpha,
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

class SettingsSavedConnectionsTest : public SettingsFixture {};

TEST_F(SettingsSavedConnectionsTest, ConfirmingWithNothingPendingDoesNothing) {
    haveSettings(settingsWith({kAlpha}, kAlpha));
    auto& vm = create();
    vm.onRequestDeleteConnectionConfig(kAlpha);
    // Dismissing empties the pending slot, so the confirmation that follows has nothing to act on.
    vm.onDismissDeleteConnectionConfig();
    EXPECT_EQ(state().pendingDeleteConfig, std::nullopt);

    vm.onConfirmDeleteConnectionConfig();
    settle();

    // Zero saves is stricter than unchanged settings: writing back the same values would fail
    // here.
    EXPECT_EQ(utilityService.saveCount, 0);
    EXPECT_EQ(stored(), settingsWith({kAlpha}, kAlpha));
    EXPECT_EQ(client.disconnectCount(), 0);
}

TEST_F(SettingsSavedConnectionsTest, AFailedDeletionShowsItsErrorAndClearsThePendingOne) {
    haveSettings(settingsWith({kAlpha, kBravo}, kAlpha));
    // Switched on after the settings are in place, so the deletion's own save is the one that
    // fails.
    utilityService.failSaves = true;
    auto& vm = create();
    Collected<std::string> toasts(io.get_executor(), vm.snackbarError());
    settle();

    vm.onRequestDeleteConnectionConfig(kAlpha);
    vm.onConfirmDeleteConnectionConfig();
    settle();

    // The toast carries the text of the underlying error, while the log line names the action that
    // failed.
    EXPECT_THAT(toasts.values, ElementsAre("Could not save the user settings"));
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                ElementsAre("Failed to delete robot server connection config"));
    // The pending connection is cleared on failure too, so a second confirmation cannot repeat the
    // deletion unasked.
    EXPECT_EQ(state().pendingDeleteConfig, std::nullopt);
    EXPECT_EQ(state().connectionConfigs, (std::vector{kAlpha, kBravo}));
    // Alpha is the current connection, and deleting it would normally disconnect. With the save
    // failed it stays current, so the link to it must stay up.
    EXPECT_EQ(client.disconnectCount(), 0);
}

// The deletion changes the settings as they are when it writes, so what the connection flow saved while the
// deletion waited for the settings is kept.
TEST_F(SettingsSavedConnectionsTest, AConnectionSavedWhileADeletionWaitsIsKept) {
    haveSettings(settingsWith({kAlpha, kBravo}, kAlpha));
    discover("Venue", "10.1.2.3");
    auto& vm = create();
    vm.onRequestDeleteConnectionConfig(kBravo);
    // Has to be set before the confirmation, so that the write being held is the deletion's.
    utilityService.holdNextWrite();
    vm.onConfirmDeleteConnectionConfig();
    settle();
    // Without this check the test could pass with the two changes running one after the other,
    // which proves nothing about the overlap.
    ASSERT_TRUE(utilityService.holding());

    vm.onQrScannerViewFinished(R"({"serviceName":"Venue","password":"s3cret"})");
    settle();
    advance(50ms);
    // The whole connection flow, including its save, must finish while the deletion is still held.
    // The hold covers a single write, so the flow's save gets through.
    ASSERT_TRUE(state().showConnectionSuccessfulAlert);
    utilityService.release();
    settle();

    const UserSettings settings = stored();
    // The flow turns Alpha, Bravo into Alpha, Bravo, Venue; the released deletion then takes out
    // Bravo and leaves Alpha, Venue. Writing back a list read before the wait would give Alpha
    // alone and lose the new connection.
    EXPECT_EQ(settings.robotServerConnectionConfigs, (std::vector{kAlpha, serviceConfig("Venue")}));
    EXPECT_EQ(settings.currentRobotServerConnectionConfig, serviceConfig("Venue"));
    EXPECT_EQ(state().connectionConfigs, settings.robotServerConnectionConfigs);
    EXPECT_EQ(state().pendingDeleteConfig, std::nullopt);
    // Only the flow left the old server: the deleted connection was not the current one.
    EXPECT_EQ(client.disconnectCount(), 1);
}

TEST_F(SettingsSavedConnectionsTest, SelectingASavedConnectionMakesItCurrentWithoutConnecting) {
    haveSettings(settingsWith({kAlpha, kBravo}, kAlpha));
    auto& vm = create();

    vm.onConnectionConfigSelected(kBravo);
    settle();

    EXPECT_EQ(stored().currentRobotServerConnectionConfig, kBravo);
    // Selecting moves the current marker and leaves the list and its order alone.
    EXPECT_EQ(stored().robotServerConnectionConfigs, (std::vector{kAlpha, kBravo}));
    EXPECT_EQ(state().currentConnectionConfig, kBravo);
    // Choosing a connection is a change of settings; no attempt to connect follows from it.
    EXPECT_THAT(client.connectedConfigs(), IsEmpty());
}

TEST_F(SettingsSavedConnectionsTest, AFailedSelectionShowsItsErrorAndKeepsTheLists) {
    haveSettings(settingsWith({kAlpha, kBravo}, kAlpha));
    utilityService.failSaves = true;
    auto& vm = create();
    Collected<std::string> toasts(io.get_executor(), vm.snackbarError());
    settle();

    vm.onConnectionConfigSelected(kBravo);
    settle();

    EXPECT_THAT(toasts.values, ElementsAre("Could not save the user settings"));
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                ElementsAre("Failed to select robot server connection config"));
    // The state must not run ahead of the store: with the save failed, the screen still shows
    // Alpha as current.
    EXPECT_EQ(state().currentConnectionConfig, kAlpha);
    EXPECT_EQ(state().connectionConfigs, (std::vector{kAlpha, kBravo}));
}

// Compares the whole state in one go, so a field not named in the expected value must have its
// default after creation. A new field that starts out differently has to be added there.
TEST_F(SettingsSavedConnectionsTest, StartsFromTheStoredSettingsAndRefreshesOnResume) {
    UserSettings settings = settingsWith({kAlpha}, kAlpha);
    settings.fullScreen = true;
    haveSettings(settings);
    auto& vm = create();
    // The fixture's actions have a page of the app's settings, where the language is chosen.
    EXPECT_EQ(state(), (SettingsState{.timeFormat = models::TimeFormat::TWENTY_FOUR_HOUR,
                                      .fullScreen = true,
                                      .connectionConfigs = {kAlpha},
                                      .currentConnectionConfig = kAlpha,
                                      .offersLanguageSettings = true}));

    // Another screen changes the settings; the state follows at the next resume, not before.
    haveSettings(settingsWith({kAlpha, kBravo}, kBravo));
    EXPECT_EQ(state().currentConnectionConfig, kAlpha);
    vm.onResume();
    // The refresh on resume runs on the loop, so the new list is checked after settling.
    settle();
    EXPECT_EQ(state().connectionConfigs, (std::vector{kAlpha, kBravo}));
    EXPECT_EQ(state().currentConnectionConfig, kBravo);
}

// ---- The time format and full screen: stored through one read-change-store step ----

struct OptionCase {
    const char* name;
    // The three functions let one test body cover options of different types: one makes the
    // choice, one looks for it in the screen state and one looks for it in the stored settings.
    std::function<void(SettingsViewModel&)> choose;
    std::function<bool(const SettingsState&)> shown;
    std::function<bool(const UserSettings&)> storedChoice;
};

void PrintTo(const OptionCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsOptionTest : public SettingsFixture, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(SettingsOptionTest, IsShownAtOnceAndStoredWithoutLosingAChangeMadeMeanwhile) {
    const OptionCase& c = GetParam();
    haveSettings(settingsWith({kAlpha}, kAlpha));
    auto& vm = create();
    // Set before the choice, because the write starts from it.
    utilityService.holdNextWrite();

    c.choose(vm);
    // Checked before the loop runs and while the write is held back, so the option is shown at
    // once and does not wait for the store.
    EXPECT_TRUE(c.shown(state()));
    settle();
    ASSERT_TRUE(utilityService.holding());
    // Another change of the settings lands while the option's write waits.
    asio::co_spawn(io, utilityService.setRobotServerConnectionConfig(kBravo), asio::detached);
    settle();
    // Confirms that the other change really got in first; the hold applies to the option's write
    // alone.
    ASSERT_EQ(stored().currentRobotServerConnectionConfig, kBravo);
    utilityService.release();
    settle();

    // Storage held Alpha when the option was chosen, and Alpha, Bravo with Bravo current when its
    // write went through. The write may change its own field and nothing else. Saving a copy taken
    // at the moment of choosing would bring Alpha back as current and drop Bravo from the list.
    const UserSettings settings = stored();
    EXPECT_TRUE(c.storedChoice(settings));
    EXPECT_EQ(settings.currentRobotServerConnectionConfig, kBravo);
    EXPECT_EQ(settings.robotServerConnectionConfigs, (std::vector{kAlpha, kBravo}));
    EXPECT_EQ(appState.userSettings(), settings);
}

// The time format case picks the twelve-hour value because settingsWith() starts with twenty-four;
// choosing the starting value would pass even if nothing were stored.
INSTANTIATE_TEST_SUITE_P(
    Options, SettingsOptionTest,
    ::testing::Values(
        OptionCase{"TimeFormat",
                   [](SettingsViewModel& vm) { vm.onTimeFormatSelected(models::TimeFormat::TWELVE_HOUR); },
                   [](const SettingsState& s) { return s.timeFormat == models::TimeFormat::TWELVE_HOUR; },
                   [](const UserSettings& s) { return s.timeFormat == models::TimeFormat::TWELVE_HOUR; }},
        OptionCase{"FullScreen", [](SettingsViewModel& vm) { vm.onFullScreen(true); },
                   [](const SettingsState& s) { return s.fullScreen; },
                   [](const UserSettings& s) { return s.fullScreen; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::views::settings::testing
