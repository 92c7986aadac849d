/*
 * Drives PendingTasksViewModel through resume, pause, refresh, delete and notification requests,
 * and checks the state, toasts and server requests that follow. A test first sets the replies or
 * the list in AppState, then connects if it needs the server, creates the view model and acts on
 * it. Replies reach the poller, which updates AppState, and the view model mirrors that into its
 * own state. Two kinds of wait are needed: m_server.waitUntil for frames that have reached the
 * server, and settleUntil for effects that show only once the main executor has run.
 */
#include "core/views/pending_tasks/PendingTasksViewModel.h"

#include "core/utility/ClientDisconnectedException.h"
#include "core/utility/CoroutineScope.h"
#include "tests/fixtures/FakePermissions.h"
#include "tests/pending_tasks/PendingTasksFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/error.hpp>
#include <boost/system/system_error.hpp>

#include <algorithm>
#include <optional>

namespace tallyvane::pending_tasks::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using utility::LogLevel;
using views::pending_tasks::PendingTasksState;
using views::pending_tasks::PendingTasksViewModel;

// The staff and English texts decide a row's description: "Agua" and "Water" give "Agua (Water)",
// while equal texts appear once. The customer's text is a fixed "x", so a row built from it by
// mistake would stand out.
models::PendingTask guestRequest(std::string id, std::string staff, std::string english) {
    return models::PendingTask{
        .id = std::move(id),
        .robot = {.id = "r-3", .name = "Robot 3"},
        .customerRequest = {.summary = {.translateForCustomer = "x",
                                        .translateForStaff = std::move(staff),
                                        .translateToEnglish = std::move(english)}},
    };
}

// Keeps order and duplicates, so ElementsAre on the result checks both.
std::vector<std::string> idsOf(const std::vector<models::PendingTask>& tasks) {
    std::vector<std::string> ids;
    for (const auto& task : tasks) ids.push_back(task.id);
    return ids;
}

// The id must be that of the request being answered. Passing it in lets a test hold a reply back
// and send it by hand later.
ZorvServerMessage pendingTasksReply(const std::string& id, std::vector<models::PendingTask> tasks) {
    return {.id = id,
            .type = ZorvServerMessageType::PendingTasks,
            .pendingTasksResponse = robotlink::PendingTasksResponse{std::move(tasks)}};
}

class PendingTasksViewModelTest : public PendingTasksFixture {
protected:
    // Runs before the base fixture is torn down, while the client, poller and main executor still
    // exist. The collectors are cancelled before the view model whose flows they read, and the
    // last settle lets cancelled work finish before toasts, which a collector writes to, is
    // destroyed.
    ~PendingTasksViewModelTest() override {
        toastScope.cancel();
        if (viewModel) viewModel->clear();
        viewModel.reset();
        settle();
    }

    // A test that wants a list present at construction must fill AppState before calling this.
    PendingTasksViewModel& create() {
        viewModel = std::make_unique<PendingTasksViewModel>(client(), *m_poller, appState, notifications,
                                                            main.get_executor(), clock);
        // The screen collects the toasts while it is shown.
        toastScope.launch(
            viewModel->snackbarError().collect([this](std::string text) { toasts.push_back(text); }));
        // Nothing on the main executor runs by itself, so the collector launched above needs this
        // to start before the test can cause a toast.
        settle();
        return *viewModel;
    }
    // Returns a copy, so a state taken before an action can be compared with the one after it.
    PendingTasksState state() const { return viewModel->state().value(); }

    // The list is captured by value because the handler outlives this call and answers each later
    // request of this type with the same tasks.
    void answerPendingTasks(std::vector<models::PendingTask> tasks) {
        reply(ZorvClientMessageType::GetPendingTasks,
              [tasks](const ZorvClientMessage& asked) { return pendingTasksReply(asked.id, tasks); });
    }

    // Granted unless a test says otherwise, so resuming asks for nothing.
    fixtures::FakeNotificationPermission notifications;
    // Held by pointer so that a test can prepare AppState first and the destructor can end the
    // view model ahead of the fixture.
    std::unique_ptr<PendingTasksViewModel> viewModel;
    utility::CoroutineScope toastScope{main.get_executor(), "toasts"};
    std::vector<std::string> toasts;
};

TEST_F(PendingTasksViewModelTest, ConstructionMirrorsTheListWithOneRowPerRequest) {
    // There is no connection here, so the rows can only come from what AppState already held.
    appState.pendingTasks.setValue({guestRequest("a", "Agua", "Water"), guestRequest("b", "Help", "Help")});
    create();
    const auto s = state();
    EXPECT_EQ(s.numTasks, 2);
    EXPECT_THAT(idsOf(s.pendingTasks), ElementsAre("a", "b"));
    ASSERT_EQ(s.rows.size(), 2u);
    EXPECT_EQ(s.rows[0].id, "a");
    EXPECT_EQ(s.rows[0].description, "Agua (Water)");
    EXPECT_EQ(s.rows[1].description, "Help");
    EXPECT_FALSE(s.rows[0].timeText.empty());
    EXPECT_FALSE(s.refreshingData);
}

// The poll cycle: the list is read from AppState when the fetch starts and again when it ends.
TEST_F(PendingTasksViewModelTest, PollCycleSetsRefreshingAndRereadsTheListAtBothEnds) {
    answerPendingTasks({guestRequest("first", "F", "F")});
    connect();
    create().onResume();
    ASSERT_TRUE(
        settleUntil([&] { return idsOf(state().pendingTasks) == std::vector<std::string>{"first"}; }));
    // One sleeper means the poll loop is parked on the manual clock. Advancing before that could
    // leave the loop waiting for a later time, and the second fetch would not start.
    ASSERT_TRUE(settleUntil([&] { return !state().refreshingData && clock.sleeperCount() == 1; }));

    // Changed behind the view model's back, then the next fetch starts and its reply is held.
    replyNothingTo(ZorvClientMessageType::GetPendingTasks);
    appState.pendingTasks.setValue({guestRequest("between", "B", "B")});
    clock.advance(std::chrono::milliseconds(1000));
    ASSERT_TRUE(settleUntil([&] { return state().refreshingData; }));
    // The server has not answered this fetch, so "between" can only have been read from AppState
    // when the fetch began.
    EXPECT_THAT(idsOf(state().pendingTasks), ElementsAre("between"));
    EXPECT_EQ(state().numTasks, 1);

    ASSERT_TRUE(
        m_server.waitUntil([&] { return received(ZorvClientMessageType::GetPendingTasks).size() == 2; }));
    const auto asked = received(ZorvClientMessageType::GetPendingTasks);
    // The first request was already answered, so the held one is the last received. Its reply has
    // to arrive within kReplyTimeout, which runs on the system clock and is not stopped by the
    // manual one.
    m_server.sendText(
        pendingTasksReply(asked.back().id, {guestRequest("x", "X", "X"), guestRequest("y", "Y", "Y")})
            .toJson());
    ASSERT_TRUE(settleUntil([&] { return !state().refreshingData; }));
    EXPECT_THAT(idsOf(state().pendingTasks), ElementsAre("x", "y"));
    EXPECT_EQ(state().numTasks, 2);
    EXPECT_EQ(state().rows.size(), 2u);
}

// Until the current connection's server has answered, the list reads as loading, not as an empty venue; an
// empty answer then reads as empty.
TEST_F(PendingTasksViewModelTest, TheListIsLoadingUntilTheFirstReplyEvenAnEmptyOne) {
    // No reply is registered at this point, and erasing an absent one changes nothing; the call
    // states that the fetch is to stay open.
    replyNothingTo(ZorvClientMessageType::GetPendingTasks);
    connect();
    create();
    EXPECT_TRUE(state().loadingPendingTasks);
    viewModel->onResume();
    ASSERT_TRUE(settleUntil([&] { return state().refreshingData; }));
    EXPECT_TRUE(state().loadingPendingTasks);

    ASSERT_TRUE(
        m_server.waitUntil([&] { return received(ZorvClientMessageType::GetPendingTasks).size() == 1; }));
    m_server.sendText(
        pendingTasksReply(received(ZorvClientMessageType::GetPendingTasks).back().id, {}).toJson());
    ASSERT_TRUE(settleUntil([&] { return !state().refreshingData; }));
    // The list is as empty as before the reply, so the flag must follow the answer and not the
    // number of tasks.
    EXPECT_FALSE(state().loadingPendingTasks);
    EXPECT_EQ(state().numTasks, 0);
}

// The list of the venue left behind goes the moment it is forgotten (the current connection changed), with
// no poll to wait for: the new connection may never answer one.
TEST_F(PendingTasksViewModelTest, AForgottenListGoesAtOnceAndReadsAsLoading) {
    answerPendingTasks({guestRequest("a", "A", "A")});
    connect();
    create().onResume();
    ASSERT_TRUE(settleUntil([&] { return state().numTasks == 1 && !state().refreshingData; }));
    EXPECT_FALSE(state().loadingPendingTasks);

    // run gives back the failure's text, so "" means the handler ended without an exception. The
    // clock is not advanced after the first fetch, so no further poll can be what empties the
    // list.
    EXPECT_EQ(run(appState.forgetVenueData()), "");
    settle();
    EXPECT_EQ(state().numTasks, 0);
    EXPECT_THAT(state().rows, IsEmpty());
    EXPECT_TRUE(state().loadingPendingTasks);
}

TEST_F(PendingTasksViewModelTest, PauseStopsThePollerAndResumeStartsIt) {
    answerPendingTasks({});
    connect();
    create().onResume();
    ASSERT_TRUE(settleUntil([&] { return clock.sleeperCount() == 1; }));
    viewModel->onPause();
    // The poll-cycle test wakes the loop with 1000 ms, so five seconds would have made a loop that
    // survived the pause fetch again. The total of two requests below rules that out.
    clock.advance(std::chrono::seconds(5));
    viewModel->onResume();
    ASSERT_TRUE(
        m_server.waitUntil([&] { return received(ZorvClientMessageType::GetPendingTasks).size() == 2; }));
    // Only the fetch of each resume: the paused loop never fetched again.
    ASSERT_TRUE(settleUntil([&] { return clock.sleeperCount() == 1; }));
    EXPECT_EQ(received(ZorvClientMessageType::GetPendingTasks).size(), 2u);
}

TEST_F(PendingTasksViewModelTest, DeleteSendsWithoutWaitingAndRemovesEveryEntryWithThatId) {
    const auto twin = guestRequest("dup", "Twin", "Twin");
    // Two entries share the id "dup", so removal by id must turn a, dup, c, dup into a, c;
    // removing just the first match would leave three.
    appState.pendingTasks.setValue({guestRequest("a", "A", "A"), twin, guestRequest("c", "C", "C"), twin});
    connect();
    create();
    viewModel->showDeleteAlert(twin);
    EXPECT_TRUE(state().showDeleteAlert);
    EXPECT_EQ(state().taskToDeleteDescription, "Twin");
    viewModel->confirmDeleteAlert();
    // No reply is registered for DeletePendingTask, so the entries go without any answer from the
    // server.
    ASSERT_TRUE(settleUntil([&] { return state().pendingTasks.size() == 2; }));

    EXPECT_THAT(idsOf(appState.pendingTasks.value()), ElementsAre("a", "c"));
    EXPECT_THAT(idsOf(state().pendingTasks), ElementsAre("a", "c"));
    EXPECT_EQ(state().numTasks, 2);
    EXPECT_FALSE(state().showDeleteAlert);
    EXPECT_FALSE(state().showDeletingAlert);
    EXPECT_EQ(state().errorAlert, std::nullopt);
    // Closing the dialog clears its flag but leaves the chosen request in the state.
    EXPECT_EQ(state().taskToDelete, twin);
    ASSERT_TRUE(
        m_server.waitUntil([&] { return received(ZorvClientMessageType::DeletePendingTask).size() == 1; }));
    const auto sent = received(ZorvClientMessageType::DeletePendingTask).front();
    EXPECT_EQ(sent.deletePendingTaskRequest, robotlink::DeletePendingTaskRequest{"dup"});
    // The request carries an id of its own even though no reply is awaited.
    EXPECT_FALSE(sent.id.empty());
}

TEST_F(PendingTasksViewModelTest, DeleteWhileDisconnectedKeepsTheListAndShowsTheError) {
    appState.pendingTasks.setValue({guestRequest("a", "A", "A")});
    create();
    viewModel->showDeleteAlert(appState.pendingTasks.value().front());
    viewModel->confirmDeleteAlert();
    ASSERT_TRUE(settleUntil([&] { return state().errorAlert.has_value(); }));
    EXPECT_EQ(state().errorAlert, "Client is not connected to server");
    EXPECT_FALSE(state().showDeleteAlert);
    EXPECT_FALSE(state().showDeletingAlert);
    // A send that fails must leave both AppState and the mirrored list as they were; the entry may
    // not vanish here while the server still has it.
    EXPECT_THAT(idsOf(appState.pendingTasks.value()), ElementsAre("a"));
    EXPECT_THAT(idsOf(state().pendingTasks), ElementsAre("a"));
    EXPECT_TRUE(m_log.has(LogLevel::ERROR, "Failed to delete pending task"));

    viewModel->dismissAlerts();
    EXPECT_EQ(state().errorAlert, std::nullopt);
}

TEST_F(PendingTasksViewModelTest, ConfirmWithoutAChosenRequestDoesNothing) {
    appState.pendingTasks.setValue({guestRequest("a", "A", "A")});
    // Connected on purpose: otherwise a missing delete request could be put down to the missing
    // link.
    connect();
    create();
    const auto before = state();
    viewModel->confirmDeleteAlert();
    settle();
    // Comparing the whole state also catches a flag or alert that changed by accident.
    EXPECT_EQ(state(), before);
    EXPECT_THAT(received(ZorvClientMessageType::DeletePendingTask), IsEmpty());
}

// The link decides whether a fetch reaches the server; the completion callback is expected either
// way.
struct RefreshCase {
    const char* name;
    bool connected;
};

class PendingTasksRefreshTest : public PendingTasksViewModelTest,
                                public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(PendingTasksRefreshTest, RefreshCompletesOnTheMainExecutorAfterTheDelayAndOneFetch) {
    answerPendingTasks({guestRequest("fresh", "F", "F")});
    if (GetParam().connected) connect();
    create();
    int completions = 0;
    bool onMain = false;
    viewModel->onRefresh([&] {
        ++completions;
        // True only when the callback is called from the thread that is running the main executor,
        // not from a pool thread.
        onMain = main.get_executor().running_in_this_thread();
    });
    // Lets the refresh begin its delay before the clock moves, so that the delay is measured from
    // the current time.
    settle();
    // The delay is pinned from both sides: nothing has completed after 9 ms, and one more
    // millisecond, 10 in all, releases it.
    clock.advance(std::chrono::milliseconds(9));
    settle();
    EXPECT_EQ(completions, 0);
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(settleUntil([&] { return completions == 1; }));
    EXPECT_TRUE(onMain);
    const std::size_t fetches = GetParam().connected ? 1 : 0;
    EXPECT_EQ(received(ZorvClientMessageType::GetPendingTasks).size(), fetches);
    if (GetParam().connected) {
        // The list may reach the state after the completion callback, so it gets a wait of its
        // own.
        EXPECT_TRUE(
            settleUntil([&] { return idsOf(state().pendingTasks) == std::vector<std::string>{"fresh"}; }));
    }
}

INSTANTIATE_TEST_SUITE_P(Links, PendingTasksRefreshTest,
                         ::testing::Values(RefreshCase{"Connected", true},
                                           RefreshCase{"Disconnected", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PendingTasksViewModelTest, PollerFailuresBecomeToastsButACancellationDoesNot) {
    reply(ZorvClientMessageType::GetPendingTasks, [](const ZorvClientMessage& asked) {
        return ZorvServerMessage{
            .id = asked.id, .type = ZorvServerMessageType::Failed, .failedResponse = "Busy"};
    });
    connect();
    create();
    // operation_aborted is how a cancelled Asio operation ends, so it is handed straight to the
    // error handler as a cancellation.
    viewModel->onError(
        std::make_exception_ptr(boost::system::system_error(boost::asio::error::operation_aborted)));
    settle();
    viewModel->onRefresh({});
    settle();
    clock.advance(std::chrono::milliseconds(10));
    ASSERT_TRUE(settleUntil([&] { return !toasts.empty(); }));
    // Gives a surplus toast the chance to arrive. The exact match then proves that the failed
    // fetch gave one toast and the cancellation none.
    settle();
    EXPECT_THAT(toasts, ElementsAre("Busy"));
}

TEST_F(PendingTasksViewModelTest, DestroyRemovesTheListeners) {
    answerPendingTasks({guestRequest("late", "L", "L")});
    connect();
    create();
    // The view model is cleared but not destroyed, so its state can still be read below. The
    // fixture's destructor clears it again, so clear must bear a second call.
    viewModel->clear();
    // Fetches through the poller directly: the reply still arrives, but the cleared view model
    // must no longer mirror it or show refreshing.
    robotlink::testing::runOn(m_pool.executor(), m_poller->getPendingTasks());
    settle();
    EXPECT_THAT(state().pendingTasks, IsEmpty());
    EXPECT_FALSE(state().refreshingData);
}

TEST_F(PendingTasksViewModelTest, DeleteDialogNamesABlankRequestNull) {
    // Both texts are a single space, so this covers blank text and not just empty text.
    appState.pendingTasks.setValue({guestRequest("a", " ", " ")});
    create();
    viewModel->showDeleteAlert(appState.pendingTasks.value().front());
    EXPECT_EQ(state().taskToDeleteDescription, "<null>");
    viewModel->dismissAlerts();
    EXPECT_FALSE(state().showDeleteAlert);
    EXPECT_EQ(state().taskToDelete, appState.pendingTasks.value().front());
}

using platform::NotificationAuthorizationStatus;

struct NotificationCase {
    const char* name;
    std::optional<NotificationAuthorizationStatus> status;
    bool requested;
    // Status questions each resume asks: whether it is granted, then (when not) whether it can be asked.
    int questions;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NotificationCase. Without it, a case would be printed as raw bytes.
void PrintTo(const NotificationCase& c, std::ostream* out) {
    *out << c.name;
}

class PendingTasksNotificationTest : public PendingTasksViewModelTest,
                                     public ::testing::WithParamInterface<NotificationCase> {};

// Each resume asks the screen's flow for the permission while it is open; polling starts whatever the answer.
TEST_P(PendingTasksNotificationTest, EachResumeRequestsThePermissionOnlyWhileItIsOpen) {
    answerPendingTasks({});
    connect();
    // Replaces the granted default before the first resume, which is when the status is asked.
    notifications.status = GetParam().status;
    create();
    int requests = 0;
    toastScope.launch(viewModel->requestedNotificationPermission().collect([&requests](bool asked) {
        EXPECT_TRUE(asked);
        ++requests;
    }));
    // The collector has to be listening before onResume, or the first request could be missed.
    settle();

    viewModel->onResume();
    settle();
    ASSERT_TRUE(
        m_server.waitUntil([&] { return received(ZorvClientMessageType::GetPendingTasks).size() == 1; }));
    viewModel->onPause();
    viewModel->onResume();
    ASSERT_TRUE(m_server.waitUntil([&] {
        return received(ZorvClientMessageType::GetPendingTasks).size() == 2;
    })) << "polling started on each resume";
    // Waits for the permission questions as well as the poller, since the two proceed separately.
    // NotDetermined, for example, must reach 2 * 3 = 6 questions over the two resumes.
    ASSERT_TRUE(settleUntil(
        [&] { return clock.sleeperCount() == 1 && notifications.asked() == 2 * GetParam().questions; }));
    settle();

    // NotDetermined gives two requests and two log lines over both resumes; the other statuses
    // give none.
    const int perResume = GetParam().requested ? 1 : 0;
    EXPECT_EQ(requests, 2 * perResume);
    const auto lines = m_log.messages(LogLevel::INFO);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Requesting notification permission..."), 2 * perResume);
    EXPECT_EQ(notifications.asked(), 2 * GetParam().questions);
}

// Only NotDetermined leads to a request. Provisional and a missing answer count as not granted,
// hence three questions, but also as not open to asking.
INSTANTIATE_TEST_SUITE_P(
    Statuses, PendingTasksNotificationTest,
    ::testing::Values(NotificationCase{"Granted", NotificationAuthorizationStatus::Authorized, false, 1},
                      NotificationCase{"NotDetermined", NotificationAuthorizationStatus::NotDetermined, true,
                                       3},
                      NotificationCase{"Denied", NotificationAuthorizationStatus::Denied, false, 3},
                      NotificationCase{"Provisional", NotificationAuthorizationStatus::Provisional, false, 3},
                      // The desktop's notification service is missing or silent.
                      NotificationCase{"NoAnswer", std::nullopt, false, 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::pending_tasks::testing
