/*
 * Drives a printer settings view model through its public calls and checks the state, stored data,
 * toasts and log lines that result. The stores are real ones working on files in a temporary
 * folder, while the user settings service is a fake and time for the test print comes from a
 * manual clock. Storage work runs on a pool and its results reach the view model through a main
 * executor that turns only when the test thread polls it. Tests therefore prepare stores and app
 * state first, then create the view model, act on it, and poll until the expected outcome appears.
 */
#include "core/views/printer_settings/PrinterSettingsViewModel.h"

#include "core/app/AppState.h"
#include "core/crypto/KeyStore.h"
#include "core/storage/AppStateUtilityService.h"
#include "core/storage/DataStoreRepository.h"
#include "core/storage/OldPrintTaskRepository.h"
#include "core/storage/PreferenceFile.h"
#include "core/storage/RoomDB.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/IoPool.h"
#include "core/utility/ManualClock.h"
#include "tests/fakes/FakeUtilityService.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/models/TestStringTable.h"
#include "tests/robotlink/TestSupport.h"
#include "tests/support/RecordingLogSink.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace tallyvane::views::printer_settings {
namespace {

using models::PrinterConnectionStatus;
using robotlink::testing::runOn;
using namespace std::chrono_literals;

// A settings store where another change lands while a save is on its way: `meanwhile` runs inside each save,
// before the saved value is worked out, as a change made on another screen at that moment would.
class BusyUtilityService : public fakes::FakeUtilityService {
public:
    // The body is a coroutine around the fake's own save, so the change lands first and the
    // settings passed in are then saved over it.
    utility::Awaitable<void> saveUserSettings(models::UserSettings userSettings) override {
        landMeanwhile();
        auto saving = FakeUtilityService::saveUserSettings(std::move(userSettings));
        co_await std::move(saving);
    }
    utility::Awaitable<models::UserSettings> updateUserSettings(
        std::function<models::UserSettings(models::UserSettings)> change) override {
        // The change has to land before the fake applies `change`, so that an update working on
        // the current settings sees it and keeps it.
        landMeanwhile();
        auto updating = FakeUtilityService::updateUserSettings(std::move(change));
        co_return co_await std::move(updating);
    }

    // Left empty, both saves behave just as in the base fake. It is run inside `locked`, directly
    // on the stored settings.
    std::function<void(models::UserSettings&)> meanwhile;

private:
    void landMeanwhile() {
        if (!meanwhile) return;
        locked([&] {
            meanwhile(settings);
            // `locked` passes on the result of its callable, which is how tests read `saveCount`
            // through it; the value returned here is not used.
            return 0;
        });
    }
};

// Wires one view model to its stores, clock and executors, and offers helpers to poll for results
// and to read back what was stored. The order of the data members matters, because they are
// destroyed in reverse.
class PrinterSettingsViewModelTest : public ::testing::Test {
protected:
    // Runs while all members still exist. The toast collection is cancelled first because it
    // appends to `toasts` through `this`; the pool is stopped next, before the view model is
    // destroyed.
    ~PrinterSettingsViewModelTest() override {
        toastScope.cancel();
        m_pool.stop();
        viewModel.reset();
    }

    // The constructor already loads options, so whatever the first load should find must be in
    // `appState` and the stores before this call. The returned reference is good until `viewModel`
    // is reset or `create` is called again.
    PrinterSettingsViewModel& create() {
        viewModel = std::make_unique<PrinterSettingsViewModel>(
            m_utility, m_appStateUtility, m_dataStore, appState, strings, m_main.get_executor(), m_clock);
        return *viewModel;
    }

    // Collects the toasts as the shown screen does, from now until the test ends; the view model stays.
    void collectToasts() {
        toastScope.launch(viewModel->testPrintMessages().collect(
            [this](std::string text) { toasts.push_back(std::move(text)); }));
        // Gives the launched collection a turn on the main executor before the caller goes on to
        // trigger a toast.
        pollMain();
    }

    void pollMain() {
        // An io_context that has run out of work counts as stopped, and `poll` would then return
        // without running anything queued since. `restart` clears that state, and `poll` runs what
        // is ready without waiting for more.
        m_main.restart();
        m_main.poll();
    }

    // Polls the main executor until `condition` holds; false after a generous limit.
    template <typename Condition>
    bool runMainUntil(Condition condition) {
        // The limit is real time, independent of `m_clock`, because the pool works in real time.
        // The condition is checked after a poll and before the deadline, so a result that is ready
        // on the last round still counts.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        for (;;) {
            pollMain();
            if (condition()) return true;
            if (std::chrono::steady_clock::now() > until) return false;
            // Lets the pool threads get on with the work this loop is waiting for.
            std::this_thread::yield();
        }
    }

    // Goes through the `viewModel` member on every round, so it must not be used once the view
    // model has been reset.
    bool stateReaches(const std::function<bool(const PrinterSettingsState&)>& condition) {
        return runMainUntil([&] { return condition(viewModel->state().value()); });
    }

    // Reads through the same repository object that `m_appStateUtility` was built on, so it shows
    // what a test print stored under this organization and server.
    std::vector<models::PrintTask> storedTasks(std::optional<std::string> organization,
                                               std::optional<std::string> serviceName) {
        return runOn(m_pool.executor(), m_history.getAll(std::move(organization), std::move(serviceName)));
    }

    // What the history file holds, whatever connection it was stored for: the request number and the
    // connection columns of each row.
    struct StoredRow {
        std::int32_t requestNumber;
        std::optional<std::string> robotServiceName;
        std::optional<std::string> organizationId;
    };
    std::vector<StoredRow> storedRows() {
        std::vector<StoredRow> rows;
        m_db.read([&rows](SQLite::Database& db) {
            SQLite::Statement query(db,
                                    "SELECT requestNumber, robotServiceName, organizationId FROM "
                                    "OldPrintTaskEntity");
            // A NULL column becomes an empty optional, which keeps "no server" apart from a server
            // whose name is an empty string.
            auto text = [&query](int column) -> std::optional<std::string> {
                if (query.getColumn(column).isNull()) return std::nullopt;
                return query.getColumn(column).getString();
            };
            while (query.executeStep()) rows.push_back({query.getColumn(0).getInt(), text(1), text(2)});
        });
        return rows;
    }

    // Replaces the user settings in `appState` as a whole, so anything set there earlier is gone
    // afterwards. Lookups with `storedTasks` must use the same two names.
    void selectServer() {
        models::UserSettings settings;
        settings.currentRobotServerConnectionConfig =
            models::RobotServerConnectionConfig{.serviceName = "Venue Server", .organizationId = "org-1"};
        appState.setUserSettings(settings);
    }

    // Declared first and so destroyed last: the key, preference and database files used by the
    // members below are inside it.
    fixtures::TempFolder m_folder;
    // Before the pool: work the pool still holds when it goes may name the main executor.
    boost::asio::io_context m_main;
    utility::IoPool m_pool{2};
    // Shared by the history repository and the view model. It moves only through `advance`, which
    // makes the test print hold exact to the millisecond.
    utility::ManualClock m_clock;
    crypto::KeyStore m_keyStore{m_folder.path() / "keys" / "secret_encryption_key"};
    storage::PreferenceFile m_preferences{[this] { return m_folder.path() / "settings.preferences_pb"; }};
    storage::DataStoreRepository m_dataStore{m_preferences, m_keyStore, m_pool.executor()};
    storage::RoomDB m_db{m_folder.path() / "DB.db"};
    storage::OldPrintTaskRepository m_history{m_db.oldPrintTaskDAO(), m_pool.executor(), m_clock};
    storage::AppStateUtilityService m_appStateUtility{m_history};
    BusyUtilityService m_utility;
    app::AppState appState;
    tallyvane::testing::TestStringTable strings;
    std::unique_ptr<PrinterSettingsViewModel> viewModel;
    std::vector<std::string> toasts;
    // Declared after `toasts`, so the scope is gone before the vector its collector writes to.
    utility::CoroutineScope toastScope{m_main.get_executor(), "toasts"};
};

TEST_F(PrinterSettingsViewModelTest, LogsItsCreationOnceLikeEveryViewModel) {
    ::tallyvane::testing::RecordingLogSink log;
    // The sink has to exist before this call, since the creation line is logged while the view
    // model is being set up.
    auto& vm = create();
    vm.onResume();
    pollMain();
    const std::vector<std::string> lines = log.messages(utility::LogLevel::INFO);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "PrinterSettingsViewModel: onCreate"), 1);
    // Created before it is first resumed.
    const auto created = std::find(lines.begin(), lines.end(), "PrinterSettingsViewModel: onCreate");
    const auto resumed = std::find(lines.begin(), lines.end(), "PrinterSettingsViewModel: onResume");
    // Without this check a missing resume line would give `end()`, and the comparison below would
    // pass for any creation line found.
    ASSERT_NE(resumed, lines.end());
    EXPECT_LT(created, resumed);
}

// Compares the whole state with a default one that differs only in `noPrinterSetUp`, so an
// unexpected value in another compared field fails the test too.
TEST_F(PrinterSettingsViewModelTest, AFreshInstallShowsPrintingOnAndTheRegularFont) {
    auto& vm = create();
    vm.onResume();
    // No printer status has come yet, which reads as no printer.
    ASSERT_TRUE(
        runMainUntil([&] { return vm.state().value() == PrinterSettingsState{.noPrinterSetUp = true}; }));
    EXPECT_EQ(vm.state().value().selectedFontSize, PrinterFontSize::Regular);
    EXPECT_TRUE(vm.state().value().printingEnabled);
}

// Leaving the screen clears and drops its view model while the stored options may still be on their way from
// the store: what comes back afterwards must find nothing to touch.
TEST_F(PrinterSettingsViewModelTest, OptionsArrivingAfterTheScreenWasLeftTouchNothing) {
    ASSERT_TRUE(runOn(m_pool.executor(), m_dataStore.setPrintEnabled(false)));
    // Each round starts a load, drops the view model at once and keeps polling for 20 ms, so late
    // results get their turn on the main executor. Nothing is asserted in the loop: the test
    // passes when the 20 rounds, about 400 ms in all, run through undisturbed.
    for (int round = 0; round < 20; ++round) {
        create().onResume();
        viewModel->clear();
        viewModel.reset();
        const auto until = std::chrono::steady_clock::now() + 20ms;
        while (std::chrono::steady_clock::now() < until) {
            pollMain();
            std::this_thread::yield();
        }
    }
}

TEST_F(PrinterSettingsViewModelTest, OptionsAreLoadedAtConstructionAndAgainAtEveryResume) {
    // Both options are given values other than the fresh-install ones, so seeing them proves that
    // they were loaded.
    ASSERT_TRUE(runOn(m_pool.executor(), m_dataStore.setPrintEnabled(false)));
    models::UserSettings large;
    large.printerSettings.useLargePrinterFont = true;
    appState.setUserSettings(large);
    auto& vm = create();
    // The font size is there without any polling, because it comes from `appState` during
    // construction. The printing switch comes from the data store and needs the polling below.
    EXPECT_EQ(vm.state().value().selectedFontSize, PrinterFontSize::Large);
    ASSERT_TRUE(stateReaches([](const PrinterSettingsState& s) { return !s.printingEnabled; }));

    // Both sources now change behind the view model's back, and `onResume` is what makes it read
    // them again.
    ASSERT_TRUE(runOn(m_pool.executor(), m_dataStore.setPrintEnabled(true)));
    appState.setUserSettings(models::UserSettings{});
    vm.onResume();
    ASSERT_TRUE(stateReaches([](const PrinterSettingsState& s) {
        return s.printingEnabled && s.selectedFontSize == PrinterFontSize::Regular;
    }));
}

TEST_F(PrinterSettingsViewModelTest, EachToggleShowsAtOnceAndIsStored) {
    // Stored off, so the end of the first load shows.
    ASSERT_TRUE(runOn(m_pool.executor(), m_dataStore.setPrintEnabled(false)));
    auto& vm = create();
    ASSERT_TRUE(stateReaches([](const PrinterSettingsState& s) { return !s.printingEnabled; }));
    // Asks the data store itself, not the view model. `value()` needs a stored setting, which the
    // write at the start of the test provides.
    auto stored = [&] { return runOn(m_pool.executor(), m_dataStore.getPrintEnabled()).value(); };
    vm.onTogglePrintingEnabled();
    // Checked before any polling, so the new value must be set within the call; the write to the
    // store is awaited separately.
    EXPECT_TRUE(vm.state().value().printingEnabled);
    ASSERT_TRUE(runMainUntil([&] { return stored(); }));
    vm.onTogglePrintingEnabled();
    EXPECT_FALSE(vm.state().value().printingEnabled);
    ASSERT_TRUE(runMainUntil([&] { return !stored(); }));
}

TEST_F(PrinterSettingsViewModelTest, AToggleMadeJustBeforeLeavingIsStillStored) {
    ASSERT_TRUE(runOn(m_pool.executor(), m_dataStore.setPrintEnabled(false)));
    auto& vm = create();
    ASSERT_TRUE(stateReaches([](const PrinterSettingsState& s) { return !s.printingEnabled; }));
    vm.onTogglePrintingEnabled();
    viewModel->clear();
    // From here on only the store can be asked, as `stateReaches` would need the view model. The
    // write must finish without its owner.
    viewModel.reset();
    auto stored = [&] { return runOn(m_pool.executor(), m_dataStore.getPrintEnabled()).value(); };
    EXPECT_TRUE(runMainUntil([&] { return stored(); }));
}

// The store starts with the twelve-hour format, `meanwhile` turns it to twenty-four hours as the
// save begins, and the save then adds the large font. Both must be present at the end; writing
// back a full copy of the settings taken earlier would lose the time format.
TEST_F(PrinterSettingsViewModelTest, AFontSizeSaveKeepsASettingsChangeMadeWhileItWasOnItsWay) {
    m_utility.settings.timeFormat = models::TimeFormat::TWELVE_HOUR;
    m_utility.meanwhile = [](models::UserSettings& settings) {
        settings.timeFormat = models::TimeFormat::TWENTY_FOUR_HOUR;
    };
    auto& vm = create();
    vm.onFontSizeSelected(PrinterFontSize::Large);
    EXPECT_EQ(vm.state().value().selectedFontSize, PrinterFontSize::Large);
    // The counter and the settings are read under the fake's lock, because the save may be running
    // on another thread.
    ASSERT_TRUE(runMainUntil([&] { return m_utility.locked([&] { return m_utility.saveCount; }) == 1; }));
    const models::UserSettings saved = m_utility.locked([&] { return m_utility.settings; });
    EXPECT_TRUE(saved.printerSettings.useLargePrinterFont);
    EXPECT_EQ(saved.timeFormat, models::TimeFormat::TWENTY_FOUR_HOUR);

    // The selected size is saved again, also when it is already the selected one.
    vm.onFontSizeSelected(PrinterFontSize::Large);
    ASSERT_TRUE(runMainUntil([&] { return m_utility.locked([&] { return m_utility.saveCount; }) == 2; }));
}

struct TestPrintCase {
    const char* name;
    PrinterConnectionStatus printer;
    // Whether a click with this printer status puts a task into the history.
    bool stored;
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in its messages;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const TestPrintCase& c, std::ostream* out) {
    *out << c.name;
}

class PrinterSettingsTestPrintTest : public PrinterSettingsViewModelTest,
                                     public ::testing::WithParamInterface<TestPrintCase> {};

// A click with a connected printer turns the button off at once, stores one task and turns the
// button on again after a hold. With any other status listed for this suite, the button stays on
// and the history stays empty.
TEST_P(PrinterSettingsTestPrintTest, StoresTheSampleReceiptOnlyWhileThePrinterIsConnected) {
    selectServer();
    appState.printerConnectionStatus.setValue(GetParam().printer);
    auto& vm = create();
    // Lets pending work on the main executor run before the click, so the view model can take in
    // the printer status first.
    pollMain();
    vm.onTestPrintClicked();
    if (!GetParam().stored) {
        EXPECT_TRUE(vm.state().value().enableTestPrintButton);
        pollMain();
        EXPECT_TRUE(storedTasks("org-1", "Venue Server").empty());
        return;
    }
    EXPECT_FALSE(vm.state().value().enableTestPrintButton);
    std::vector<models::PrintTask> stored;
    ASSERT_TRUE(runMainUntil([&] {
        // Queried afresh on each round, and the last result is kept for the checks that follow.
        stored = storedTasks("org-1", "Venue Server");
        return !stored.empty();
    }));
    ASSERT_EQ(stored.size(), 1U);
    const models::PrintTask& task = stored.front();
    EXPECT_EQ(task.requestNumber, 0);
    EXPECT_EQ(task.robotServiceName, "Venue Server");
    EXPECT_EQ(task.organizationId, "org-1");
    EXPECT_EQ(task.lastPrintedAt, std::nullopt);
    EXPECT_EQ(task.remotePrintId, std::nullopt);
    EXPECT_EQ(task.customerRequest.summary.translateToEnglish, "Test print summary");
    ASSERT_EQ(task.customerRequest.requestItems.items.size(), 3U);
    // Index 1 is the second of the three sample items, and its quantity of 2 is checked along with
    // its name.
    EXPECT_EQ(task.customerRequest.requestItems.items[1].itemName.translateForStaff, "Test item 2");
    EXPECT_EQ(task.customerRequest.requestItems.items[1].quantity, 2);

    // The hold runs from the moment the task was stored.
    ASSERT_TRUE(runMainUntil([&] { return m_clock.sleeperCount() == 1; }));
    // The hold is 3000 ms: after 2999 ms and a poll the button must still be off, and one more
    // millisecond turns it on. Waiting for the sleeper beforehand matters, since time advanced
    // before the sleep begins would not count towards it.
    m_clock.advance(2999ms);
    pollMain();
    EXPECT_FALSE(vm.state().value().enableTestPrintButton);
    m_clock.advance(1ms);
    ASSERT_TRUE(stateReaches([](const PrinterSettingsState& s) { return s.enableTestPrintButton; }));
}

// Without a current connection the sample is stored all the same, for no robot server and no organization,
// so no print history shows it.
TEST_F(PrinterSettingsViewModelTest, ATestPrintWithoutACurrentConnectionIsStoredForNoServer) {
    appState.printerConnectionStatus.setValue(PrinterConnectionStatus::CONNECTED);
    auto& vm = create();
    pollMain();
    vm.onTestPrintClicked();
    EXPECT_FALSE(vm.state().value().enableTestPrintButton);
    std::vector<StoredRow> rows;
    ASSERT_TRUE(runMainUntil([&] {
        // Read straight from the table, as the row has no server or organization to look it up by.
        rows = storedRows();
        return !rows.empty();
    }));
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].requestNumber, 0);
    EXPECT_EQ(rows[0].robotServiceName, std::nullopt);
    EXPECT_EQ(rows[0].organizationId, std::nullopt);
    ASSERT_TRUE(runMainUntil([&] { return m_clock.sleeperCount() == 1; }));
    m_clock.advance(3000ms);
    ASSERT_TRUE(stateReaches([](const PrinterSettingsState& s) { return s.enableTestPrintButton; }));
}

// The switch decides whether receipts come out, not whether the test print is handed to the history.
TEST_F(PrinterSettingsViewModelTest, ATestPrintIsStoredWhilePrintingIsSwitchedOff) {
    ASSERT_TRUE(runOn(m_pool.executor(), m_dataStore.setPrintEnabled(false)));
    selectServer();
    appState.printerConnectionStatus.setValue(PrinterConnectionStatus::CONNECTED);
    auto& vm = create();
    // Waits until the stored "off" has been loaded, so the click surely happens with printing
    // switched off.
    ASSERT_TRUE(stateReaches([](const PrinterSettingsState& s) { return !s.printingEnabled; }));
    vm.onTestPrintClicked();
    EXPECT_FALSE(vm.state().value().enableTestPrintButton);
    std::vector<models::PrintTask> stored;
    ASSERT_TRUE(runMainUntil([&] {
        stored = storedTasks("org-1", "Venue Server");
        return !stored.empty();
    }));
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored[0].customerRequest.summary.translateToEnglish, "Test print summary");
    EXPECT_FALSE(vm.state().value().printingEnabled) << "the test print leaves the switch as it was";
}

// Once the test print is handed over, the staff learn where it went: to the printer, or held back while
// printing is off.
struct OutcomeCase {
    // Becomes part of the test name, which GoogleTest requires to be unique and made of letters,
    // digits and underscores.
    const char* name;
    std::optional<bool> printingEnabled;  // none: never switched
    const char* toast;
};

class PrinterSettingsTestPrintOutcomeTest : public PrinterSettingsViewModelTest,
                                            public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(PrinterSettingsTestPrintOutcomeTest, ATestPrintSaysWhatBecameOfIt) {
    // For the case without a value nothing is written, so the view model meets a store that has
    // never held the setting. The expected toast is then the same as for "on".
    if (GetParam().printingEnabled) {
        ASSERT_TRUE(runOn(m_pool.executor(), m_dataStore.setPrintEnabled(*GetParam().printingEnabled)));
    }
    selectServer();
    appState.printerConnectionStatus.setValue(PrinterConnectionStatus::CONNECTED);
    auto& vm = create();
    // Collecting starts before the click, so the toast cannot be sent before anyone listens.
    collectToasts();
    vm.onTestPrintClicked();
    ASSERT_TRUE(runMainUntil([&] { return !toasts.empty(); }));
    // Exactly one toast is allowed. The manual clock is never advanced here, so the toast must
    // come without waiting for the end of the button's hold.
    EXPECT_THAT(toasts, ::testing::ElementsAre(GetParam().toast));
    // Looked up without further polling: the task must already be in the history when the toast is
    // seen.
    EXPECT_EQ(storedTasks("org-1", "Venue Server").size(), 1U) << "told only once the task was stored";
}

INSTANTIATE_TEST_SUITE_P(Switch, PrinterSettingsTestPrintOutcomeTest,
                         ::testing::Values(OutcomeCase{"NeverSwitched", std::nullopt, "<test_print_sent>"},
                                           OutcomeCase{"On", true, "<test_print_sent>"},
                                           OutcomeCase{"Off", false, "<test_print_waits_for_printing>"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only a machine with no printer at all says that none is set up; a printer that is there but failing
// does not.
TEST_F(PrinterSettingsViewModelTest, SaysNoPrinterIsSetUpOnlyWhileThereIsNone) {
    auto& vm = create();
    // The steps share one view model, and DISCONNECTED comes up twice, so the notice has to return
    // after it has gone as well as disappear.
    const std::pair<PrinterConnectionStatus, bool> steps[] = {
        {PrinterConnectionStatus::DISCONNECTED, true},
        {PrinterConnectionStatus::CONNECTED, false},
        {PrinterConnectionStatus::CONNECT_FAIL, false},
        {PrinterConnectionStatus::DISCONNECTED, true},
        {PrinterConnectionStatus::CONNECT_INTERRUPTED, false}};
    for (const auto& [status, none] : steps) {
        appState.printerConnectionStatus.setValue(status);
        // An EXPECT lets the remaining steps run after a failure, and the status number tells
        // which one failed.
        EXPECT_TRUE(stateReaches([none](const PrinterSettingsState& s) { return s.noPrinterSetUp == none; }))
            << "status " << static_cast<int>(status);
    }
    // The steps read the state through the `viewModel` member, so the reference has no other use.
    static_cast<void>(vm);
}

// CONNECTED is the only one of the five statuses expected to store a task; CONNECTING counts as
// not connected yet.
INSTANTIATE_TEST_SUITE_P(
    PrinterStates, PrinterSettingsTestPrintTest,
    ::testing::Values(TestPrintCase{"Connected", PrinterConnectionStatus::CONNECTED, true},
                      TestPrintCase{"Disconnected", PrinterConnectionStatus::DISCONNECTED, false},
                      TestPrintCase{"Connecting", PrinterConnectionStatus::CONNECTING, false},
                      TestPrintCase{"ConnectFail", PrinterConnectionStatus::CONNECT_FAIL, false},
                      TestPrintCase{"ConnectInterrupted", PrinterConnectionStatus::CONNECT_INTERRUPTED,
                                    false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::views::printer_settings
