/*
 * Drives the prints tab's view model through its public calls and reads the results from its
 * state, toasts, log, the fake server and the stored history. A typical test sets the printer and
 * connection, fills the queue or history, creates the view model, acts, and then polls the main
 * executor until the state fits. Much of the work ends on other executors, so checks made without
 * polling mark what must change at once. Time moves only when a test advances the manual clock,
 * and tests that call onResume end with onPause.
 */
#include "core/views/print_tasks/PrintTasksViewModel.h"

#include "core/utility/Base64.h"
#include "core/utility/TextForm.h"
#include "tests/print_tasks/PrintTasksFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tallyvane::views::print_tasks {
namespace {

using models::PrinterConnectionStatus;
using models::PrintTask;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using utility::LogLevel;
using namespace std::chrono_literals;
using namespace testing;

using Mode = PrintTasksMode;

class PrintTasksViewModelTest : public PrintTasksFixture {};

// Keeps the order of the tasks, so comparing the result with a vector checks sorting as well as
// content.
std::vector<std::int64_t> idsOf(const std::vector<PrintTask>& tasks) {
    std::vector<std::int64_t> ids;
    for (const auto& t : tasks) ids.push_back(t.id);
    return ids;
}

// The modes on offer follow the printer and the kind of connection.

enum class Connection { ServiceName, BlankName, SpacesName, NoName, NoConfiguration };

// The order of `offered` matters: its first entry is also the mode expected to be shown.
struct ModesCase {
    const char* name;
    PrinterConnectionStatus printer;
    Connection connection;
    std::vector<Mode> offered;
};

void PrintTo(const ModesCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class PrintTasksModesTest : public PrintTasksViewModelTest, public ::testing::WithParamInterface<ModesCase> {
protected:
    void useConnection(Connection connection) {
        switch (connection) {
            case Connection::ServiceName:
                selectServer();
                break;
            case Connection::BlankName:
                // A name that is present but blank is a different input from no name at all
                // (NoName below), yet both must leave out the old prints.
                selectServer(std::string());
                break;
            case Connection::SpacesName:
                selectServer(std::string("   "));
                break;
            case Connection::NoName:
                selectServer(std::nullopt);
                break;
            // Leaves the settings as the fixture made them, so no configuration is current.
            case Connection::NoConfiguration:
                break;
        }
    }
};

TEST_P(PrintTasksModesTest, OffersTheModesThatFitAndShowsTheFirstWhenTheShownOneIsNotOffered) {
    const ModesCase& c = GetParam();
    setPrinter(c.printer);
    useConnection(c.connection);
    create();
    // The options are worked out after creation, so the test waits for them. The state is read
    // afterwards in one piece, so that the checks below see the same moment.
    ASSERT_TRUE(
        stateReaches([&](const PrintTasksState& s) { return s.segmentedButtonOptions == c.offered; }));
    const PrintTasksState state = viewModel->state().value();
    EXPECT_EQ(state.printTasksMode, c.offered.front());
    EXPECT_EQ(state.printerConnected, c.printer == PrinterConnectionStatus::CONNECTED);
    // CONNECTING and CONNECT_FAIL are neither connected nor "no printer set up", so both flags are
    // false for them.
    EXPECT_EQ(state.noPrinterSetUp, c.printer == PrinterConnectionStatus::DISCONNECTED);
}

// The current list needs a connected printer, the old prints need a service name that isn't blank,
// and the remote prints are offered in all ten cases. A disconnected printer with a service name
// therefore gives old and remote prints, and the old ones are shown.
INSTANTIATE_TEST_SUITE_P(PrinterAndConnection, PrintTasksModesTest,
                         ::testing::Values(ModesCase{"ConnectedWithServiceName",
                                                     PrinterConnectionStatus::CONNECTED,
                                                     Connection::ServiceName,
                                                     {Mode::CurrentPrintTasks, Mode::OldPrintTasks,
                                                      Mode::RemotePrints}},
                                           ModesCase{"ConnectedWithBlankName",
                                                     PrinterConnectionStatus::CONNECTED,
                                                     Connection::BlankName,
                                                     {Mode::CurrentPrintTasks, Mode::RemotePrints}},
                                           ModesCase{"ConnectedWithSpacesName",
                                                     PrinterConnectionStatus::CONNECTED,
                                                     Connection::SpacesName,
                                                     {Mode::CurrentPrintTasks, Mode::RemotePrints}},
                                           ModesCase{"ConnectedCloudOnly",
                                                     PrinterConnectionStatus::CONNECTED,
                                                     Connection::NoName,
                                                     {Mode::CurrentPrintTasks, Mode::RemotePrints}},
                                           ModesCase{"ConnectedWithoutConnection",
                                                     PrinterConnectionStatus::CONNECTED,
                                                     Connection::NoConfiguration,
                                                     {Mode::CurrentPrintTasks, Mode::RemotePrints}},
                                           ModesCase{"DisconnectedWithServiceName",
                                                     PrinterConnectionStatus::DISCONNECTED,
                                                     Connection::ServiceName,
                                                     {Mode::OldPrintTasks, Mode::RemotePrints}},
                                           ModesCase{"DisconnectedWithBlankName",
                                                     PrinterConnectionStatus::DISCONNECTED,
                                                     Connection::BlankName,
                                                     {Mode::RemotePrints}},
                                           ModesCase{"ConnectingWithSpacesName",
                                                     PrinterConnectionStatus::CONNECTING,
                                                     Connection::SpacesName,
                                                     {Mode::RemotePrints}},
                                           ModesCase{"FailedCloudOnly",
                                                     PrinterConnectionStatus::CONNECT_FAIL,
                                                     Connection::NoName,
                                                     {Mode::RemotePrints}},
                                           ModesCase{"DisconnectedWithoutConnection",
                                                     PrinterConnectionStatus::DISCONNECTED,
                                                     Connection::NoConfiguration,
                                                     {Mode::RemotePrints}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FallbackCase {
    const char* name;
    bool serviceName;
    Mode after;
};

void PrintTo(const FallbackCase& c, std::ostream* out) {
    *out << c.name;
}

class PrintTasksFallbackTest : public PrintTasksViewModelTest,
                               public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(PrintTasksFallbackTest, APrinterThatGoesAwayMovesTheCurrentListToTheFirstOfferedMode) {
    setPrinter(PrinterConnectionStatus::CONNECTED);
    if (GetParam().serviceName) selectServer();
    auto& vm = create();
    vm.onResume();
    // Waiting for the current list first makes sure that the later mode comes from losing the
    // printer and is not just the mode at start.
    ASSERT_TRUE(stateReaches([](const PrintTasksState& s) {
        return s.printTasksMode == Mode::CurrentPrintTasks && s.printerConnected;
    }));
    setPrinter(PrinterConnectionStatus::DISCONNECTED);
    // With a service name the offer shrinks from current, old, remote to old, remote, so the old
    // prints are shown. Without one only the remote prints remain.
    ASSERT_TRUE(stateReaches([&](const PrintTasksState& s) { return s.printTasksMode == GetParam().after; }));
    EXPECT_FALSE(viewModel->state().value().printerConnected);
    vm.onPause();
}

INSTANTIATE_TEST_SUITE_P(Connections, PrintTasksFallbackTest,
                         ::testing::Values(FallbackCase{"RobotServer", true, Mode::OldPrintTasks},
                                           FallbackCase{"CloudOnly", false, Mode::RemotePrints}),
                         [](const auto& info) { return std::string(info.param.name); });

// Deleting marks prints printed: in the history, in the queue and on the robot server.

TEST_F(PrintTasksViewModelTest,
       DeleteAllStoresBothAsPrintedAtOneInstantEmptiesTheQueueAndTellsTheServerOnce) {
    // The printer makes the current list available, the selected server gives the organization and
    // service name under which history() looks, and the connection lets the server receive the
    // update.
    setPrinter(PrinterConnectionStatus::CONNECTED);
    selectServer();
    connect();
    // Above 2^53, where a double would round it.
    PrintTask big = print(9'007'199'254'740'993, 5);
    big.requestNumber = 1;
    PrintTask second = print(7, 3);
    second.requestNumber = 2;
    queue({big, second});
    auto& vm = create();
    ASSERT_TRUE(stateReaches([](const PrintTasksState& s) { return s.currentPrintTasks.size() == 2; }));

    vm.showDeleteAllAlert();
    EXPECT_TRUE(vm.state().value().showDeleteAllAlert);
    // The dialog is closed before its confirmation arrives. The deletion must therefore work from
    // the queue and not from the dialog flag.
    vm.dismissAlerts();
    vm.confirmDeleteAllAlert();
    // The server's receipt and the emptied list are awaited separately, because neither proves
    // that the other has happened.
    ASSERT_TRUE(m_server.waitUntil([&] { return receivedOfType(ClientType::UpdatePrintsLastPrinted) == 1; }));
    ASSERT_TRUE(stateReaches([](const PrintTasksState& s) { return s.currentPrintTasks.empty(); }));

    // The clock is never advanced in this test, so its present value is exactly the instant of the
    // deletion, and both tasks must carry it.
    const utility::Instant now = m_vmClock.now();
    const std::vector<PrintTask> stored = history();
    ASSERT_EQ(stored.size(), 2U);
    for (const PrintTask& task : stored) EXPECT_EQ(task.lastPrintedAt, now) << task.id;
    EXPECT_THAT(idsOf(stored), ::testing::UnorderedElementsAre(big.id, second.id));
    EXPECT_THAT(appState.printTasks.value(), IsEmpty());

    // Keeps the last matching message. The count checked further down shows that there was just
    // one, so no other message is overlooked.
    ClientMessage sent;
    for (const auto& m : receivedRequests())
        if (m.type == ClientType::UpdatePrintsLastPrinted) sent = m;
    ASSERT_TRUE(sent.updatePrintsLastPrintedRequest);
    EXPECT_THAT(sent.updatePrintsLastPrintedRequest->prints,
                ElementsAre(robotlink::UpdatePrintLastPrinted{big.id, now},
                            robotlink::UpdatePrintLastPrinted{second.id, now}));
    // The parsed message could hide a rounding that happened in the text, so the digits are also
    // looked for in the raw frames.
    bool exactOnTheWire = false;
    for (const std::string& frame : m_server.receivedTexts())
        exactOnTheWire |= frame.find("\"printId\":9007199254740993") != std::string::npos;
    EXPECT_TRUE(exactOnTheWire);
    EXPECT_EQ(receivedOfType(ClientType::UpdatePrintsLastPrinted), 1U);
    const PrintTasksState state = vm.state().value();
    EXPECT_FALSE(state.showDeleteAllAlert);
    EXPECT_FALSE(state.showDeleteAlert);
}

TEST_F(PrintTasksViewModelTest, DeletingAnEmptyQueueSendsAndWritesNothingAndLeavesTheDialogs) {
    setPrinter(PrinterConnectionStatus::CONNECTED);
    selectServer();
    connect();
    auto& vm = create();
    ASSERT_TRUE(stateReaches([](const PrintTasksState& s) { return s.printerConnected; }));
    // Raised so that it can be checked at the end: an empty deletion returns without closing the
    // dialogs.
    vm.showDeleteAllAlert();
    // The coroutine is run directly and awaited. The confirm call would give the test no point at
    // which the deletion is known to be over.
    runOn(m_pool.executor(), vm.deleteTasks(vm.state().value().currentPrintTasks));

    // A request sent after it arrives after anything the deletion could have sent.
    send(request(ClientType::GetRobots), false);
    ASSERT_TRUE(m_server.waitUntil([&] { return receivedOfType(ClientType::GetRobots) == 1; }));
    EXPECT_EQ(receivedOfType(ClientType::UpdatePrintsLastPrinted), 0U);
    EXPECT_THAT(history(), IsEmpty());
    EXPECT_TRUE(vm.state().value().showDeleteAllAlert);
}

TEST_F(PrintTasksViewModelTest, ConfirmingOneDeletionAfterTheDialogClosedStillFindsItsTask) {
    setPrinter(PrinterConnectionStatus::CONNECTED);
    selectServer();
    connect();
    PrintTask seven = print(7, 3);
    PrintTask eight = print(8, 2);
    queue({seven, eight});
    auto& vm = create();
    ASSERT_TRUE(stateReaches([](const PrintTasksState& s) { return s.currentPrintTasks.size() == 2; }));

    // The dialog is opened with the id alone; the view model has to find the task in its list and
    // put it and its text into the state.
    vm.showDeleteAlert(seven.id);
    const PrintTasksState asking = vm.state().value();
    EXPECT_TRUE(asking.showDeleteAlert);
    EXPECT_EQ(asking.printTaskToDelete, seven);
    ASSERT_TRUE(asking.printTaskToDeleteText);
    // print() takes the request number from id % 100, so id 7 gives "7, " and then the time.
    EXPECT_THAT(*asking.printTaskToDeleteText, ::testing::StartsWith("7, "));
    vm.dismissAlerts();
    // Closing the dialog clears the flag but not the task. confirmDeleteAlert depends on this, as
    // it gets no id of its own.
    EXPECT_EQ(vm.state().value().printTaskToDelete, seven);
    vm.confirmDeleteAlert();
    ASSERT_TRUE(m_server.waitUntil([&] { return receivedOfType(ClientType::UpdatePrintsLastPrinted) == 1; }));
    // The other task has to stay in the queue, and the history below must hold the deleted one
    // alone.
    ASSERT_TRUE(stateReaches(
        [&](const PrintTasksState& s) { return idsOf(s.currentPrintTasks) == std::vector{eight.id}; }));
    EXPECT_EQ(idsOf(history()), std::vector<std::int64_t>{seven.id});
}

// The tick re-reads the queue and the history of the current connection.

TEST_F(PrintTasksViewModelTest, TheTickSplitsTheHistoryAndCountsTheListOfTheMode) {
    setPrinter(PrinterConnectionStatus::CONNECTED);
    selectServer();
    queue({print(101, 1), print(102, 2), print(103, 3)});
    // The products are taken modulo 5, so ids 201 to 205 are 10, 12, 14, 11 and 13 minutes old.
    // Storing order and age order differ, which gives 201, 204, 202, 205, 203 when the newest
    // comes first.
    for (int i = 0; i < 5; ++i) storeHistory(print(201 + i, 10 + i * 7 % 5));
    // The remote print id is what moves these two out of the old prints and into the remote ones.
    storeHistory(print(301, 4, "remote-1"));
    storeHistory(print(302, 40, "remote-2"));
    auto& vm = create();
    vm.onResume();
    ASSERT_TRUE(stateReaches([](const PrintTasksState& s) {
        return s.currentPrintTasks.size() == 3 && s.oldPrintTasks.size() == 5 && s.remotePrints.size() == 2;
    }));
    const PrintTasksState state = vm.state().value();
    // numTasks follows the list of the shown mode: 3 for the queue here, then 5 for the old prints
    // and 2 for the remote ones.
    EXPECT_EQ(state.numTasks, 3);
    // Newest first.
    EXPECT_EQ(idsOf(state.oldPrintTasks), (std::vector<std::int64_t>{201, 204, 202, 205, 203}));
    EXPECT_EQ(idsOf(state.remotePrints), (std::vector<std::int64_t>{301, 302}));
    EXPECT_EQ(state.oldRows.size(), 5U);
    EXPECT_EQ(state.remoteRows.at(0).printTaskId, "301");

    vm.onPrintTasksModeChanged(Mode::OldPrintTasks);
    // Read without polling, so a mode change must update the count before it returns.
    EXPECT_EQ(vm.state().value().numTasks, 5);
    vm.onPrintTasksModeChanged(Mode::RemotePrints);
    EXPECT_EQ(vm.state().value().numTasks, 2);

    // Without a current configuration the repository has nothing to give.
    models::UserSettings settings = appState.userSettings();
    // Only the current choice is cleared. The stored prints and the list of configurations stay,
    // so the empty lists below come from the lookup and not from deleted data.
    settings.currentRobotServerConnectionConfig.reset();
    appState.setUserSettings(settings);
    // One second is enough for the poll timer to tick and read the history again.
    m_vmClock.advance(1s);
    ASSERT_TRUE(stateReaches([](const PrintTasksState& s) {
        return s.oldPrintTasks.empty() && s.remotePrints.empty() && s.oldRows.empty() && s.remoteRows.empty();
    }));
    EXPECT_EQ(vm.state().value().numTasks, 0);
    vm.onPause();
}

// Each tick shows the history as it is: a new print, a new connection name over the same prints, an emptied
// history and the same print stored again.
TEST_F(PrintTasksViewModelTest, EachTickShowsTheHistoryAsItIsNow) {
    selectServer();
    storeHistory(print(201, 1));
    auto& vm = create();
    vm.onResume();
    ASSERT_TRUE(stateReaches([](const PrintTasksState& s) {
        // The row's name comes from the settings and is not part of the stored print, which is why
        // the renaming below matters.
        return s.oldRows.size() == 1 && s.oldRows[0].configName == "Venue";
    }));

    storeHistory(print(202, 2));
    m_vmClock.advance(1s);
    ASSERT_TRUE(stateReaches([](const PrintTasksState& s) {
        return idsOf(s.oldPrintTasks) == std::vector<std::int64_t>{201, 202} && s.oldRows.size() == 2;
    }));

    models::UserSettings settings = appState.userSettings();
    // The configuration exists twice in the settings, in the list and as the current one, and both
    // copies are renamed to keep them consistent.
    settings.robotServerConnectionConfigs[0].name = "Terrace";
    settings.currentRobotServerConnectionConfig->name = "Terrace";
    appState.setUserSettings(settings);
    m_vmClock.advance(1s);
    // The prints are the same as at the previous tick. Rows rebuilt only when the prints change
    // would go on showing "Venue".
    ASSERT_TRUE(stateReaches([](const PrintTasksState& s) {
        return s.oldRows.size() == 2 && s.oldRows[0].configName == "Terrace" &&
               s.oldRows[1].configName == "Terrace";
    }));

    runOn(m_pool.executor(), m_history.deleteAll());
    m_vmClock.advance(1s);
    ASSERT_TRUE(
        stateReaches([](const PrintTasksState& s) { return s.oldPrintTasks.empty() && s.oldRows.empty(); }));

    // The id was shown before the history was emptied. It has to come back, so nothing remembered
    // from the earlier ticks may suppress it.
    storeHistory(print(201, 1));
    m_vmClock.advance(1s);
    ASSERT_TRUE(stateReaches([](const PrintTasksState& s) {
        return idsOf(s.oldPrintTasks) == std::vector<std::int64_t>{201} && s.oldRows.size() == 1;
    }));
    vm.onPause();
}

// Reprinting puts a print back into the queue; a refusal is never reported as a success.

struct ReprintCase {
    const char* name;
    PrinterConnectionStatus printer;
    bool alreadyQueued;
    std::optional<std::string> success;
    std::optional<std::string> error;
};

void PrintTo(const ReprintCase& c, std::ostream* out) {
    *out << c.name;
}

class PrintTasksReprintTest : public PrintTasksViewModelTest,
                              public ::testing::WithParamInterface<ReprintCase> {};

TEST_P(PrintTasksReprintTest, ReportsWhatBecameOfTheReprint) {
    const ReprintCase& c = GetParam();
    setPrinter(c.printer);
    const PrintTask task = print(55, 20);
    if (c.alreadyQueued) queue({task});
    auto& vm = create();
    // Both collectors start before the reprint, so a toast cannot be sent while nobody is
    // listening.
    Collected successes(m_pool.executor(), vm.successToastMessages());
    Collected errors(m_pool.executor(), vm.errorToastMessages());
    vm.onReprint(task);
    if (c.success) {
        ASSERT_TRUE(successes.waitForTexts(1));
        EXPECT_EQ(successes.texts(), std::vector<std::string>{*c.success});
        // Exactly one task with this id shows that the reprint was queued, not merely announced.
        EXPECT_EQ(idsOf(appState.printTasks.value()), std::vector<std::int64_t>{task.id});
    }
    if (c.error) {
        ASSERT_TRUE(errors.waitForTexts(1));
        EXPECT_EQ(errors.texts(), std::vector<std::string>{*c.error});
        // The success text would have come first, from the same task.
        EXPECT_THAT(successes.texts(), IsEmpty());
    }
    // A task already queued must not appear twice, so the size stays 1. A refusal while connecting
    // leaves the queue empty.
    EXPECT_EQ(appState.printTasks.value().size(), c.alreadyQueued || c.success ? 1U : 0U);
}

INSTANTIATE_TEST_SUITE_P(
    PrinterStates, PrintTasksReprintTest,
    ::testing::Values(ReprintCase{"ConnectedAndAccepted", PrinterConnectionStatus::CONNECTED, false,
                                  "<successfully_added_to_print_tasks>", std::nullopt},
                      ReprintCase{"ConnectedButAlreadyQueued", PrinterConnectionStatus::CONNECTED, true,
                                  std::nullopt, "<print_task_already_queued>"},
                      ReprintCase{"Connecting", PrinterConnectionStatus::CONNECTING, false, std::nullopt,
                                  "Printer not connected"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintTasksViewModelTest, AReprintButtonComesBackOneSecondAfterItsTap) {
    setPrinter(PrinterConnectionStatus::CONNECTED);
    selectServer();
    const PrintTask task = print(61, 20);
    storeHistory(task);
    auto& vm = create();
    vm.onResume();
    ASSERT_TRUE(stateReaches([](const PrintTasksState& s) { return s.oldRows.size() == 1; }));
    EXPECT_TRUE(vm.state().value().oldRows.at(0).reprintEnabled);
    // The refreshes' pauses end; the poll timer waits for its next tick.
    ASSERT_TRUE(waitForSleepers(3));
    // Ten milliseconds end the two refresh pauses, so the three sleepers become one, the poll
    // timer. Starting from a known count makes the next wait for 2 unambiguous.
    m_vmClock.advance(10ms);
    ASSERT_TRUE(stateReaches([](const PrintTasksState& s) { return !s.refreshingData; }));
    ASSERT_TRUE(waitForSleepers(1));

    // The row is disabled before the call returns, so a quick second tap finds the button off.
    vm.onReprint(task.id);
    EXPECT_FALSE(vm.state().value().oldRows.at(0).reprintEnabled);
    // The second sleeper is the hold on the button. The clock may move only once it is waiting, or
    // the hold would begin after the advance and end too late.
    ASSERT_TRUE(waitForSleepers(2));
    // A tick re-reads the history meanwhile; the hold outlives it.
    m_vmClock.advance(999ms);
    // Since the resume 10 + 999 = 1009 ms have passed, so the one-second tick is due, while the
    // hold stands at 999 of its 1000 ms. The rows are rebuilt during the hold and must stay
    // disabled.
    pollMain();
    ASSERT_TRUE(
        waitForValue(vm.state(), [](const PrintTasksState& s) { return s.currentPrintTasks.size() == 1; }));
    EXPECT_FALSE(vm.state().value().oldRows.at(0).reprintEnabled);
    // This last millisecond completes the hold, and only then may the button return.
    m_vmClock.advance(1ms);
    ASSERT_TRUE(stateReaches([](const PrintTasksState& s) { return s.oldRows.at(0).reprintEnabled; }));
    vm.onPause();
}

// The recording: its address in the state, its credential nowhere but in the view model.

struct RecordingCase {
    const char* name;
    bool credentials;
    std::optional<std::string> recordingId;
    std::optional<std::string> url;
    bool warning;
};

void PrintTo(const RecordingCase& c, std::ostream* out) {
    *out << c.name;
}

class PrintTasksRecordingTest : public PrintTasksViewModelTest,
                                public ::testing::WithParamInterface<RecordingCase> {
protected:
    // An unusual string, so that finding it in a log line or in the state text cannot be chance.
    static constexpr const char* kSecret = "pa55-w0rd-Zq";
    // The first value goes into the recording's address; the second and third form the user and
    // password of the authorization.
    const models::TwAuth m_auth{"AC42", "SK7", kSecret};

    PrintTask withRecording(std::int64_t id, std::optional<std::string> recordingId) const {
        PrintTask task = print(id, 1, "remote-" + std::to_string(id));
        // Without a recording id the metadata is left unset altogether, which is the case of a
        // request that has no recording.
        if (recordingId)
            task.customerRequest.metadata =
                models::CustomerRequestMetadata{models::TwilioMetadata{std::move(recordingId)}};
        return task;
    }
};

TEST_P(PrintTasksRecordingTest, SetsTheRecordingAddressAndKeepsTheCredentialOutOfLogsAndState) {
    const RecordingCase& c = GetParam();
    auto& vm = create();
    // A previous preview with a recording, so each case also shows what it clears.
    appState.setTwAuth(m_auth);
    vm.onPrintTaskSelected(withRecording(1, "RE0"));
    ASSERT_TRUE(vm.state().value().hasRecording);

    // The credentials are replaced after the first preview, so the second selection has to use
    // what is stored now and not what it used before.
    appState.setTwAuth(c.credentials ? std::optional(m_auth) : std::nullopt);
    vm.onPrintTaskSelected(withRecording(2, c.recordingId));
    // Taken straight after the selection: the address and the preview flag are set at once, while
    // the preview text arrives later and is awaited below.
    const PrintTasksState state = vm.state().value();
    EXPECT_EQ(state.recordingUrl, c.url);
    EXPECT_EQ(state.hasRecording, c.url.has_value());
    EXPECT_TRUE(state.showPrintPreview);
    // The warning belongs to missing credentials alone. A print without a recording id, with
    // credentials present, is normal and logs none.
    EXPECT_EQ(m_log.has(LogLevel::WARNING, "No recording auth available, cannot set recording URL"),
              c.warning);
    // The request with its authorization is held by the view model beside the state. It has to
    // vanish together with the address, or a preview without a recording would keep the previous
    // one's.
    const std::optional<models::RecordingRequest> held = vm.recordingRequest();
    EXPECT_EQ(held.has_value(), c.url.has_value());
    // Basic authorization is the Base64 form of "user:password". It can be decoded by anyone, so
    // the encoded text is searched for below just like the plain password.
    const std::string basic = utility::encodeBase64(std::string("SK7:") + kSecret);
    if (held) {
        EXPECT_EQ(held->authorization, "Basic " + basic);
    }

    // The text form is examined only when the preview is filled, so that fields set late are
    // covered by the search too.
    ASSERT_TRUE(stateReaches([](const PrintTasksState& s) { return !s.printPreviewText.empty(); }));
    const std::string textForm = utility::toText(vm.state().value());
    EXPECT_THAT(textForm, ::testing::StartsWith("PrintTasksState(numTasks=0, currentPrintTasks=[]"));
    EXPECT_THAT(textForm, ::testing::HasSubstr(", hasRecording="));
    for (const std::string& secret : {std::string(kSecret), basic}) {
        EXPECT_EQ(textForm.find(secret), std::string::npos);
        for (const auto& line : m_log.lines()) {
            EXPECT_EQ(line.message.find(secret), std::string::npos) << line.message;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Previews, PrintTasksRecordingTest,
    ::testing::Values(RecordingCase{"NoCredentials", false, "RE123", std::nullopt, true},
                      RecordingCase{"NoRecordingId", true, std::nullopt, std::nullopt, false},
                      RecordingCase{"WithRecording", true, "RE123",
                                    "https://recordings.example/2010-04-01/Accounts/AC42/Recordings/RE123",
                                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// A preview names its task by id and request number; the guest's own data stays out of the log, which
// reaches the crash reports.
TEST_F(PrintTasksViewModelTest, APreviewLogsTheTaskByItsIdAndNumberOnly) {
    auto& vm = create();
    PrintTask task = print(17, 1);
    task.customerRequest.customerInfo =
        models::CustomerInfo{.name = "Ada Guest", .phoneNumber = "+15550100", .email = "ada@guest.example"};
    // The guest's name is also in the summary, so logging the request's text would be caught even
    // if the customer information were left out.
    task.customerRequest.summary = {"Mesa de Ada", "Table of Ada", "Table of Ada"};
    // Selecting with and without credentials takes both paths through the recording code, and each
    // of them writes log lines.
    for (const bool credentials : {false, true}) {
        appState.setTwAuth(credentials ? std::optional(models::TwAuth{"AC42", "SK7", "secret"})
                                       : std::nullopt);
        vm.onPrintTaskSelected(task);
    }
    const std::string named = "PrintTask(id=" + std::to_string(task.id) + ", requestNumber=17)";
    // Other information lines are allowed; these two must be among them, with the task reduced to
    // its id and request number.
    EXPECT_THAT(m_log.messages(LogLevel::INFO),
                ::testing::IsSupersetOf({"setRecordingUrl for printTask: " + named, "printTask: " + named}));
    for (const auto& line : m_log.lines())
        for (const char* guest : {"Ada", "+15550100", "ada@guest.example"})
            EXPECT_THAT(line.message, ::testing::Not(::testing::HasSubstr(guest))) << line.message;
}

TEST_F(PrintTasksViewModelTest, SelectingAPrintOpensItsPreviewAndClosingKeepsItsRequest) {
    // Needed for the configuration name: the task's service name is matched against this server,
    // which gives "Venue".
    selectServer();
    auto& vm = create();
    const PrintTask task = print(17, 1);
    vm.onPrintTaskSelected(task);
    // The title is filled in after the selection returns, so it serves as the sign that the
    // preview is complete.
    ASSERT_TRUE(stateReaches([](const PrintTasksState& s) { return !s.printPreviewTitle.empty(); }));
    PrintTasksState state = vm.state().value();
    EXPECT_TRUE(state.showPrintPreview);
    EXPECT_EQ(state.printPreviewRequestNumber, 17);
    EXPECT_EQ(state.printPreviewCustomerRequest, task.customerRequest);
    EXPECT_EQ(state.printPreviewConfigName, "Venue");
    EXPECT_THAT(state.printPreviewText, ::testing::HasSubstr("Agua"));
    vm.dismissAlerts();
    state = vm.state().value();
    EXPECT_FALSE(state.showPrintPreview);
    // Closing clears just the flag; the request remains in the state.
    EXPECT_EQ(state.printPreviewCustomerRequest, task.customerRequest);
}

// The printing switch, refreshes and the print service's errors.

TEST_F(PrintTasksViewModelTest, TheStoredSwitchIsReadAtResumeAndEachToggleIsStored) {
    ASSERT_TRUE(runOn(m_pool.executor(), m_dataStore.setPrintEnabled(false)));
    auto& vm = create();
    // Before the resume the switch shows its default, on, although off is stored. Reading the
    // preference is part of onResume.
    EXPECT_TRUE(vm.state().value().printingEnabled);
    vm.onResume();
    ASSERT_TRUE(stateReaches([](const PrintTasksState& s) { return !s.printingEnabled; }));

    vm.togglePrintingEnabled();
    EXPECT_TRUE(vm.state().value().printingEnabled);
    // Reads the preference store anew at each call, so the polls below see what was written and
    // not what the state claims.
    auto stored = [&] { return runOn(m_pool.executor(), m_dataStore.getPrintEnabled()).value(); };
    // The state changes at once but the write follows later. Waiting for it here keeps the second
    // toggle from overtaking the first.
    ASSERT_TRUE(runMainUntil([&] { return stored(); }));
    vm.togglePrintingEnabled();
    EXPECT_FALSE(vm.state().value().printingEnabled);
    ASSERT_TRUE(runMainUntil([&] { return !stored(); }));
    vm.onPause();
}

TEST_F(PrintTasksViewModelTest, AFailedRefreshIsLoggedAndEndsTheRefreshingFlag) {
    // Set before the view model exists, because creating it already starts a refresh.
    m_printer.failRefresh = true;
    auto& vm = create();
    // The settings observer's refresh first, then the pull's.
    ASSERT_TRUE(runMainUntil([&] { return m_vmClock.sleeperCount() == 1; }));
    vm.onRefresh();
    EXPECT_TRUE(vm.state().value().refreshingData);
    // Two sleepers are the pauses of the two refreshes. There is no poll timer among them, as
    // onResume was not called.
    ASSERT_TRUE(waitForSleepers(2));
    m_vmClock.advance(10ms);
    // The flag must fall even though the refresh threw; otherwise the pull indicator would never
    // end.
    ASSERT_TRUE(stateReaches([](const PrintTasksState& s) { return !s.refreshingData; }));
    EXPECT_TRUE(m_log.has(LogLevel::ERROR, "Failed to refresh prints"));
    EXPECT_TRUE(m_log.has(LogLevel::INFO, "onRefresh"));
    EXPECT_GE(m_printer.refreshCount.load(), 1);
}

TEST_F(PrintTasksViewModelTest, ThePrintServicesErrorsBecomeErrorToastsUntilTheScreenIsDestroyed) {
    auto& vm = create();
    // The view model registers its listener when it is created, without waiting for onResume.
    ASSERT_EQ(m_printer.errorListenerCount(), 1U);
    Collected errors(m_pool.executor(), vm.errorToastMessages());
    m_printer.reportError(std::make_exception_ptr(std::runtime_error("Paper jam")));
    ASSERT_TRUE(errors.waitForTexts(1));
    EXPECT_EQ(errors.texts(), std::vector<std::string>{"Paper jam"});
    // The listener has to be gone after clear(), because the print service can outlive the view
    // model and would otherwise call into it.
    vm.clear();
    EXPECT_EQ(m_printer.errorListenerCount(), 0U);
}

TEST_F(PrintTasksViewModelTest, TheBuyPrinterLinkIsOfferedAndOpenedOnlyWhenTheRemoteConfigurationHasOne) {
    // The link is a global value shared by the tests of this process, so it is set explicitly here
    // and emptied again at the end.
    config::setBUY_PRINTER_LINK("");
    auto& vm = create();
    EXPECT_FALSE(vm.state().value().showBuyPrinter);
    // With no link the call must do nothing, even though the button that leads to it is hidden.
    vm.openBuyPrinterLink();
    EXPECT_THAT(m_opener.opened, IsEmpty());
    config::setBUY_PRINTER_LINK("https://shop.example/printer");
    // A changed link is not noticed by itself in this test; updateUI reads it again and shows the
    // button.
    vm.updateUI();
    EXPECT_TRUE(vm.state().value().showBuyPrinter);
    vm.openBuyPrinterLink();
    EXPECT_EQ(m_opener.opened, std::vector<std::string>{"https://shop.example/printer"});
    // The checks above are EXPECTs, which don't leave the test on failure, so this reset is
    // reached even when one of them fails.
    config::setBUY_PRINTER_LINK("");
}

// The notification permission is asked for only where the system could still ask.

struct NotificationCase {
    const char* name;
    std::optional<platform::NotificationAuthorizationStatus> status;
    bool requested;
};

void PrintTo(const NotificationCase& c, std::ostream* out) {
    *out << c.name;
}

class PrintTasksNotificationTest : public PrintTasksViewModelTest,
                                   public ::testing::WithParamInterface<NotificationCase> {};

TEST_P(PrintTasksNotificationTest, AsksAtResumeOnlyWhenNotYetDecided) {
    fixtures::FakeNotificationPermission permission;
    permission.status = GetParam().status;
    auto& vm = create(&permission);
    // Declared before the collector that writes to it. Locals are destroyed in reverse order, so
    // the collector goes first and never writes to a destroyed inbox.
    robotlink::testing::Inbox<bool> requests;
    Running collecting(m_pool.executor(),
                       vm.requestedNotificationPermission().collect([&](bool v) { requests.push(v); }));
    // The request is sent during the resume, so the subscription has to be in place before it, or
    // the message could be missed.
    ASSERT_TRUE(runMainUntil([&] { return vm.requestedNotificationPermission().subscriptionCount() == 1; }));
    vm.onResume();
    if (GetParam().requested) {
        ASSERT_TRUE(requests.waitForCount(1));
        EXPECT_EQ(requests.values(), std::vector<bool>{true});
        EXPECT_TRUE(m_log.has(LogLevel::INFO, "Requesting notification permission..."));
    } else {
        // Granted: one question; otherwise the second check asks twice more.
        const int questions =
            GetParam().status == platform::NotificationAuthorizationStatus::Authorized ? 1 : 3;
        // The absence of a request can be checked only after the last question was asked. Denied
        // takes 1 + 2 = 3 questions, Authorized stops after the first.
        ASSERT_TRUE(runMainUntil([&] { return permission.asked() == questions; }));
        EXPECT_FALSE(m_log.has(LogLevel::INFO, "Requesting notification permission..."));
    }
    vm.onPause();
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, PrintTasksNotificationTest,
    ::testing::Values(
        NotificationCase{"NotDetermined", platform::NotificationAuthorizationStatus::NotDetermined, true},
        NotificationCase{"Denied", platform::NotificationAuthorizationStatus::Denied, false},
        NotificationCase{"Authorized", platform::NotificationAuthorizationStatus::Authorized, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::views::print_tasks
