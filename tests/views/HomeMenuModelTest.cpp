/*
 * Checks the state that the home menu derives from the saved connections, the current one and the
 * printer status, and what its actions do. A test changes the shared app state or calls the model,
 * runs the queued work with poll(), then reads the model's state or the fake service's save count.
 * Choosing a connection other than the current one takes two steps: the model first asks, and only
 * a confirmation reaches the service. Everything runs on one io_context, so nothing happens
 * between two calls unless the test polls.
 */
#include "core/views/home_menu/HomeMenuModel.h"

#include "tests/fakes/FakeUtilityService.h"

#include <gtest/gtest.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyvane::views::home_menu {
namespace {

using models::PrinterConnectionStatus;
using models::RobotServerConnectionConfig;

// Gives a fixed text for the one key the labels need; another key comes back as itself, so a wrong
// lookup shows up in the comparison.
class NoneText : public resources::IStringTable {
public:
    std::string getString(const resources::StringResource& resource,
                          const std::vector<std::string>&) const override {
        return resource.key == "none" ? "None" : std::string(resource.key);
    }
};

// Not derived from ::testing::Test, so that a suite can combine it with either Test or
// TestWithParam without getting two Test bases.
class HomeMenuModelFixture {
protected:
    // The members exist by now, so this runs whatever the model queued while it was being built.
    HomeMenuModelFixture() { poll(); }

    // Runs what is ready on the main and I/O executors (one here).
    void poll() {
        // An io_context that ran out of work is stopped, and poll() would then return without
        // running anything. Restarting first makes each call pick up newly queued handlers.
        io.restart();
        io.poll();
    }

    void setSettings(std::vector<RobotServerConnectionConfig> saved,
                     std::optional<RobotServerConnectionConfig> current) {
        models::UserSettings settings;
        settings.robotServerConnectionConfigs = std::move(saved);
        settings.currentRobotServerConnectionConfig = std::move(current);
        appState.setUserSettings(settings);
        // Lets the model take in the new settings before the test reads its state.
        poll();
    }

    // The order of these members matters. The model comes last because its constructor takes
    // references to the ones above it, and being last it is also destroyed first, while the
    // executor and the app state still exist.
    boost::asio::io_context io;
    tallyvane::app::AppState appState;
    fakes::FakeUtilityService utility;
    NoneText strings;
    std::vector<Route> moves;
    HomeMenuModel model{appState,          &utility,
                        strings,           [this](const Route& route) { moves.push_back(route); },
                        io.get_executor(), io.get_executor()};
};

struct LabelCase {
    const char* name;
    std::optional<RobotServerConnectionConfig> config;
    std::string label;
};

class ConnectionLabelTest : public HomeMenuModelFixture, public ::testing::TestWithParam<LabelCase> {};

TEST_P(ConnectionLabelTest, LabelsTheButtonAndTheEntry) {
    EXPECT_EQ(connectionLabel("None", GetParam().config), GetParam().label);
    std::vector<RobotServerConnectionConfig> saved;
    // The same configuration is saved and current, so the button and the single list entry must
    // show the same label. Without a configuration the list stays empty and only the button is
    // checked.
    if (GetParam().config) saved.push_back(*GetParam().config);
    setSettings(saved, GetParam().config);
    const HomeMenuState state = model.state().value();
    EXPECT_EQ(state.currentLabel, GetParam().label);
    if (GetParam().config) {
        ASSERT_EQ(state.connections.size(), 1u);
        EXPECT_EQ(state.connections[0].label, GetParam().label);
    }
}

// The label is the name, then the service name, then the None text; a value of only blanks counts
// as absent at both steps. An access code is not used as a label, so a configuration that has
// nothing else shows None.
INSTANTIATE_TEST_SUITE_P(
    Labels, ConnectionLabelTest,
    ::testing::Values(
        LabelCase{"NameFirst", RobotServerConnectionConfig{.serviceName = "svc", .name = "Lobby"}, "Lobby"},
        LabelCase{"BlankNameGivesTheServiceName",
                  RobotServerConnectionConfig{.serviceName = "svc", .password = "pw", .name = " \t"}, "svc"},
        LabelCase{"AccessCodeOnlyGivesNone", RobotServerConnectionConfig{.accessCode = "SECRET-CODE"},
                  "None"},
        LabelCase{"BlankServiceNameAndNoNameGivesNone", RobotServerConnectionConfig{.serviceName = "  "},
                  "None"},
        LabelCase{"NoConfigurationGivesNone", std::nullopt, "None"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PrinterCase {
    PrinterConnectionStatus status;
    bool printerEntry;
};

std::string statusName(PrinterConnectionStatus status) {
    // Indexed by the numeric value of the status, so the order must match the enumerators and a
    // new status needs an entry here, or the read goes past the end. The texts become test names
    // and so must be unique and without spaces.
    static const char* const names[] = {"Disconnected", "Connecting", "Connected", "ConnectFail",
                                        "ConnectInterrupted"};
    return names[static_cast<int>(status)];
}

class HomeMenuPrinterEntryTest : public HomeMenuModelFixture, public ::testing::TestWithParam<PrinterCase> {};

TEST_P(HomeMenuPrinterEntryTest, IsOfferedOnlyWhileThePrinterIsConnected) {
    appState.printerConnectionStatus.setValue(GetParam().status);
    poll();
    EXPECT_EQ(model.state().value().showPrinterSettings, GetParam().printerEntry);
}

INSTANTIATE_TEST_SUITE_P(Statuses, HomeMenuPrinterEntryTest,
                         ::testing::Values(PrinterCase{PrinterConnectionStatus::DISCONNECTED, false},
                                           PrinterCase{PrinterConnectionStatus::CONNECTING, false},
                                           PrinterCase{PrinterConnectionStatus::CONNECTED, true},
                                           PrinterCase{PrinterConnectionStatus::CONNECT_FAIL, false},
                                           PrinterCase{PrinterConnectionStatus::CONNECT_INTERRUPTED, false}),
                         [](const auto& info) { return statusName(info.param.status); });

class HomeMenuModelTest : public HomeMenuModelFixture, public ::testing::Test {};

TEST_F(HomeMenuModelTest, WithoutSavedConnectionsTheSelectorIsDisabledAndChoosingDoesNothing) {
    EXPECT_FALSE(model.state().value().selectorEnabled);
    EXPECT_EQ(model.state().value().currentLabel, "None");
    // The list is empty, so index 0 is already out of range and must be ignored.
    model.chooseConnection(0);
    poll();
    EXPECT_EQ(utility.saveCount, 0);
}

TEST_F(HomeMenuModelTest, ChoosingTheCurrentEntryStillCallsTheServiceOnce) {
    const RobotServerConnectionConfig a{.serviceName = "a", .password = "pw"};
    const RobotServerConnectionConfig b{.serviceName = "b", .password = "pw"};
    setSettings({a, b}, a);
    EXPECT_TRUE(model.state().value().selectorEnabled);
    // Index 0 is the connection in use, so there is nothing to ask: the service is called straight
    // away and no alert appears.
    model.chooseConnection(0);
    poll();
    EXPECT_EQ(utility.saveCount, 1);
    EXPECT_EQ(utility.settings.currentRobotServerConnectionConfig, a);
    EXPECT_FALSE(model.state().value().showSwitchAlert);
    model.chooseConnection(1);
    // There is no poll between the choice and the confirmation, so the pending question must be in
    // place as soon as chooseConnection returns.
    model.confirmSwitch();
    poll();
    EXPECT_EQ(utility.saveCount, 2);
    EXPECT_EQ(utility.settings.currentRobotServerConnectionConfig, b);
}

TEST_F(HomeMenuModelTest, OnlyTheConnectionInUseIsMarkedCurrent) {
    const RobotServerConnectionConfig a{.serviceName = "a", .password = "pw", .name = "Bar"};
    const RobotServerConnectionConfig b{.serviceName = "b", .password = "pw", .name = "Terrace"};
    // The same venue under another password is another saved connection, not the one in use.
    const RobotServerConnectionConfig bOld{.serviceName = "b", .password = "old", .name = "Terrace"};
    setSettings({a, bOld, b}, b);
    // Entries keep the order of the saved list. Both Terrace entries share the label and the
    // service name, and only the one whose password also matches is current, so the whole
    // configuration has to be compared.
    const std::vector<HomeMenuConnection> expected{{"Bar", false}, {"Terrace", false}, {"Terrace", true}};
    EXPECT_EQ(model.state().value().connections, expected);
    // With no current connection, even the entry that was marked before must lose its mark.
    setSettings({a, bOld, b}, std::nullopt);
    for (const HomeMenuConnection& entry : model.state().value().connections) EXPECT_FALSE(entry.current);
}

// Another saved connection is asked about first: the switch drops the venue on screen.
TEST_F(HomeMenuModelTest, ChoosingAnotherConnectionAsksAndSwitchesOnlyOnceConfirmed) {
    const RobotServerConnectionConfig a{.serviceName = "a", .password = "pw", .name = "Bar"};
    const RobotServerConnectionConfig b{.serviceName = "b", .password = "pw", .name = "Terrace"};
    setSettings({a, b}, a);

    model.chooseConnection(1);
    poll();
    EXPECT_EQ(utility.saveCount, 0);
    EXPECT_TRUE(model.state().value().showSwitchAlert);
    EXPECT_EQ(model.state().value().switchLabel, "Terrace");
    model.dismissSwitch();
    poll();
    EXPECT_EQ(utility.saveCount, 0);
    EXPECT_FALSE(model.state().value().showSwitchAlert);
    // A confirmation with no question open does nothing.
    model.confirmSwitch();
    poll();
    EXPECT_EQ(utility.saveCount, 0);

    model.chooseConnection(1);
    model.confirmSwitch();
    poll();
    EXPECT_EQ(utility.saveCount, 1);
    EXPECT_EQ(utility.settings.currentRobotServerConnectionConfig, b);
    EXPECT_FALSE(model.state().value().showSwitchAlert);
}

// The question goes when what it asks about is gone: the connection deleted, or made current elsewhere.
TEST_F(HomeMenuModelTest, TheQuestionClosesWhenItsConnectionIsNoLongerAnotherSavedOne) {
    const RobotServerConnectionConfig a{.serviceName = "a", .password = "pw"};
    const RobotServerConnectionConfig b{.serviceName = "b", .password = "pw"};
    setSettings({a, b}, a);
    model.chooseConnection(1);
    poll();
    ASSERT_TRUE(model.state().value().showSwitchAlert);
    // Removes the connection in question while the alert is open. The alert must close, and the
    // late confirmation below must not save the deleted connection.
    setSettings({a}, a);
    EXPECT_FALSE(model.state().value().showSwitchAlert);
    model.confirmSwitch();
    poll();
    EXPECT_EQ(utility.saveCount, 0);

    setSettings({a, b}, a);
    model.chooseConnection(1);
    poll();
    ASSERT_TRUE(model.state().value().showSwitchAlert);
    // The connection in question becomes the current one by another path, so nothing is left to
    // confirm.
    setSettings({a, b}, b);
    EXPECT_FALSE(model.state().value().showSwitchAlert);
}

// A switch that waits until it is cancelled, as one to an unreachable store would.
class StallingUtilityService : public fakes::FakeUtilityService {
public:
    // Counts the start, then waits on a timer that no test outlasts. When the coroutine is
    // cancelled the wait throws, so control leaves before the base class saves; saveCount
    // therefore tells whether the switch was carried through. The timer lives in the coroutine's
    // frame and goes with it.
    utility::Awaitable<void> setRobotServerConnectionConfig(RobotServerConnectionConfig config) override {
        ++started;
        boost::asio::steady_timer never(co_await boost::asio::this_coro::executor, std::chrono::hours(24));
        auto waiting = never.async_wait(boost::asio::use_awaitable);
        co_await std::move(waiting);
        auto saving = FakeUtilityService::setRobotServerConnectionConfig(std::move(config));
        co_await std::move(saving);
    }
    int started = 0;
};

TEST_F(HomeMenuModelTest, ASwitchStillRunningEndsWithTheMenu) {
    setSettings({RobotServerConnectionConfig{.serviceName = "a", .password = "pw"}}, std::nullopt);
    // Declared before the menu that gets its address, so it outlives it. That menu is a second
    // one, held by pointer, so the test can end it while the switch is still running.
    StallingUtilityService stalling;
    auto other = std::make_unique<HomeMenuModel>(appState, &stalling, strings, HomeMenuModel::Navigate{},
                                                 io.get_executor(), io.get_executor());
    poll();
    other->chooseConnection(0);
    other->confirmSwitch();
    poll();
    ASSERT_EQ(stalling.started, 1);
    // Destroying the menu has to cancel the switch; the poll after it lets the coroutine unwind.
    // poll() leaves the context stopped only when no work is outstanding, so a timer still waiting
    // for its 24 hours would make the last check fail.
    other.reset();
    poll();
    EXPECT_EQ(stalling.saveCount, 0);
    // Nothing is left waiting: the cancelled switch has ended.
    EXPECT_TRUE(io.stopped());
}

TEST_F(HomeMenuModelTest, TheEntriesOpenSettingsAndPrinterSettings) {
    model.openSettings();
    // Neither call is followed by a poll: the navigation callback runs within the call, and the
    // routes are compared in the order of the calls.
    model.openPrinterSettings();
    EXPECT_EQ(moves, (std::vector<Route>{SettingsView{}, PrinterSettingsView{}}));
}

}  // namespace
}  // namespace tallyvane::views::home_menu
