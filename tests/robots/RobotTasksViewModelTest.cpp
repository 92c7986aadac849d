/*
 * Drives the robot tasks view model against a fake server and a clock the tests advance by hand.
 * Most tests seed appState or register a GetRobot reply, build the view model, act on it, and then
 * compare the state it publishes, what appState holds afterwards and the requests the server
 * received. Work runs partly on m_pool and partly on a main executor that tests pump with pollMain
 * or runMainUntil, so results are awaited before they are read. Before advancing the clock, timing
 * tests first let the timer go to sleep, because a sleep that starts after the advance would miss
 * it.
 */
#include "core/views/robot_tasks/RobotTasksViewModel.h"

#include "core/models/Labels.h"
#include "core/printing_text/TimeText.h"
#include "core/views/robot_tasks/RobotTaskRows.h"
#include "tests/robots/RobotScreenFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace tallyvane::views::robot_tasks {
namespace {

using models::RobotTaskStatus;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using utility::LogLevel;
using namespace std::chrono_literals;
using namespace views::testing;

class RobotTasksViewModelTest : public RobotScreenFixture {
protected:
    ~RobotTasksViewModelTest() override {
        // The pool stops before the view model goes, so no pool work can still be using it; client
        // and appState belong to the base class and outlive both steps.
        m_pool.stop();
        viewModel.reset();
    }

    // Seed appState before calling this when the test reads the state straight away, because init
    // already works with what is there. The reference holds until the next create() or the
    // teardown.
    RobotTasksViewModel& create(const std::string& robotId = "r1") {
        viewModel = std::make_unique<RobotTasksViewModel>(client(), appState, m_strings, contexts, m_vmClock);
        viewModel->init(RobotTasksView{robotId});
        return *viewModel;
    }

    // Whole seconds, so that the tasks read back from the wire equal the ones sent.
    models::RobotTask task(std::string id, RobotTaskStatus status = RobotTaskStatus::Queued,
                           std::chrono::milliseconds startsIn = 0ms) const {
        models::RobotTask t;
        t.id = std::move(id);
        t.status = status;
        t.createdAt = m_vmClock.now() - 1h;
        // With the default of 0ms the task may start right now. Tests that pass fractions of a
        // second, such as 2'950ms, hand the task over through store(), so it does not cross the
        // wire.
        t.canStartAt = m_vmClock.now() + startsIn;
        t.location = models::Location{.name = "Table " + t.id};
        return t;
    }

    // Puts the robot and its queue straight into appState, so a test has tasks to show without any
    // fetch. Each call hands over complete lists: to add a task, pass the old ones along with it.
    void store(const models::Robot& r, std::vector<models::RobotTask> tasks) {
        appState.setRobots({r}, "test");
        appState.setRobotTasks({{r.id, std::move(tasks)}});
    }

    void answerRobot(models::Robot r, std::vector<models::RobotTask> tasks) {
        // The lambda keeps its own copies, so every fetch gets the same robot and tasks whatever
        // the client has deleted meanwhile. Echoing asked.id ties the reply to its request.
        answer(ClientType::GetRobot, [r, tasks](const ClientMessage& asked) {
            return ServerMessage{.id = asked.id,
                                 .type = ServerType::Robot,
                                 .robotResponse = robotlink::RobotResponse{r, tasks}};
        });
    }

    // Returns copies in the order the requests were received. A request arrives some time after
    // the call that sends it, so wait for its count before taking at(0).
    std::vector<ClientMessage> sentOfType(ClientType type) const {
        std::vector<ClientMessage> found;
        for (auto& m : receivedRequests())
            if (m.type == type) found.push_back(m);
        return found;
    }

    // Counts lines instead of looking for one, which lets a test show that a call logged nothing
    // new.
    std::size_t linesStartingWith(const std::string& start) const {
        const auto all = m_log.messages(LogLevel::INFO);
        return static_cast<std::size_t>(std::count_if(
            all.begin(), all.end(), [&](const std::string& line) { return line.starts_with(start); }));
    }

    const models::Robot m_robot = robot("r1", "Ada");
    // task() reads m_vmClock, which the base class has already constructed when these initialisers
    // run. All three tasks may start at that moment.
    const std::vector<models::RobotTask> m_tasks{task("t1"), task("t2"), task("t3")};
    std::unique_ptr<RobotTasksViewModel> viewModel;
};

TEST_F(RobotTasksViewModelTest, DeleteSendsOneRequestAndShrinksTheListAtOnceUntilTheServerSaysOtherwise) {
    appState.setRobots({m_robot}, "test");
    answerRobot(m_robot, m_tasks);
    connect();
    auto& vm = create();
    runOn(m_pool.executor(), vm.getRobot());
    ASSERT_EQ(vm.state().value().robotTasks, m_tasks);
    EXPECT_EQ(appState.getRobots().at(0).numberOfTasks, 3);

    vm.showDeleteAlert(m_tasks[1]);
    EXPECT_TRUE(vm.state().value().showDeleteAlert);
    EXPECT_EQ(vm.state().value().taskToDeleteDescription,
              models::getDescription(m_tasks[1], m_strings, m_vmClock.now()));
    // The test strings render as their key in angle brackets, with arguments after a colon. This
    // one has no closing full stop, so nothing is cut from it.
    EXPECT_EQ(vm.state().value().taskToDeleteDescription, "<go_to_default_location>");
    // Dismissing comes before confirming, and confirmDeleteAlert takes no argument, so the chosen
    // task has to survive the dismissal. If dismissAlerts cleared taskToDelete, t2 would not be
    // deleted.
    vm.dismissAlerts();
    vm.confirmDeleteAlert();
    const std::vector<models::RobotTask> remaining{m_tasks[0], m_tasks[2]};
    // Both conditions are needed: the shorter list alone could be seen while the loading dialog is
    // still open, and the checks below would then read a state in between.
    ASSERT_TRUE(waitForValue(vm.state(), [&](const RobotTasksState& s) {
        return s.robotTasks == remaining && !s.showLoadingAlert;
    }));
    const RobotTasksState state = vm.state().value();
    EXPECT_EQ(state.numTasks, 2);
    // The chosen task stays in the state after the deletion; showDeleteAlert overwrites it the
    // next time.
    EXPECT_EQ(state.taskToDelete, m_tasks[1]);
    EXPECT_EQ(state.errorAlert, std::nullopt);
    EXPECT_EQ(appState.getRobots().at(0).numberOfTasks, 2);
    EXPECT_EQ(appState.robotTasks(), (std::vector<app::AppState::RobotTaskQueue>{{"r1", remaining}}));
    EXPECT_TRUE(
        m_log.has(LogLevel::INFO, "[RobotTasksViewModel.updateAppState()] - Setting robots: 1 robots"));
    EXPECT_TRUE(m_log.has(LogLevel::INFO, "Original robots size: 1"));
    EXPECT_TRUE(m_log.has(LogLevel::INFO, "Updated robots size: 1"));

    // The list can shrink before the request has reached the server, so its arrival is awaited
    // separately from the state.
    ASSERT_TRUE(m_server.waitUntil([&] { return receivedOfType(ClientType::DeleteRobotTask) == 1; }));
    const ClientMessage sent = sentOfType(ClientType::DeleteRobotTask).at(0);
    EXPECT_EQ(sent.robotId, "r1");
    ASSERT_TRUE(sent.deleteRobotTaskRequest);
    EXPECT_EQ(sent.deleteRobotTaskRequest->robotTaskId, "t2");

    // The server still lists the task: the next fetch brings it back.
    runOn(m_pool.executor(), vm.getRobot());
    EXPECT_EQ(vm.state().value().robotTasks, m_tasks);
    EXPECT_EQ(vm.state().value().numTasks, 3);
    // Bringing the task back does not repeat the deletion: the count is still the one from the
    // confirmation.
    EXPECT_EQ(receivedOfType(ClientType::DeleteRobotTask), 1U);
}

// The delete confirmation puts its question mark after the description, so a description that closes its
// sentence ("... Can start in 2m 0s.") comes without that full stop; one that does not keeps every character.
TEST_F(RobotTasksViewModelTest, TheDescriptionToDeleteEndsWithoutAFullStopBeforeTheQuestionMark) {
    const models::RobotTask later = task("t9", RobotTaskStatus::Queued, 120s);
    store(m_robot, {later, m_tasks[0]});
    auto& vm = create();
    const std::string full = models::getDescription(later, m_strings, m_vmClock.now());
    // Guards the premise: without a closing full stop in the full text, the comparison below would
    // not exercise the cut.
    ASSERT_TRUE(full.ends_with("<can_start_in:2m 0s>.")) << full;

    vm.showDeleteAlert(later);
    EXPECT_EQ(vm.state().value().taskToDeleteDescription, full.substr(0, full.size() - 1));
    // Opened without dismissing the first dialog, so the new description must replace the old one
    // and not be appended to it.
    vm.showDeleteAlert(m_tasks[0]);
    EXPECT_EQ(vm.state().value().taskToDeleteDescription, "<go_to_default_location>");
}

TEST_F(RobotTasksViewModelTest, RowsCarryTheirTextsWithTheCreationTimeInTheUsersClockFormat) {
    models::UserSettings settings;
    settings.timeFormat = models::TimeFormat::TWENTY_FOUR_HOUR;
    // Set before create(), so that the first rows built already use the 24-hour format.
    appState.setUserSettings(settings);
    store(m_robot, m_tasks);
    auto& vm = create();
    const std::vector<RobotTaskRow> rows = vm.state().value().taskRows;
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[1].task, m_tasks[1]);
    EXPECT_EQ(rows[1].createdText, printing_text::humanReadableTimeOnly(
                                       m_tasks[1].createdAt, false, models::TimeFormat::TWENTY_FOUR_HOUR));
    EXPECT_EQ(rows[1].description, models::getDescription(m_tasks[1], m_strings, m_vmClock.now()));
    EXPECT_EQ(rows[1].statusLabel, models::getLabel(RobotTaskStatus::Queued, m_strings));
}

TEST_F(RobotTasksViewModelTest, DeleteWhileDisconnectedShowsTheErrorDialogAndKeepsTheTask) {
    store(m_robot, m_tasks);
    auto& vm = create();
    ASSERT_EQ(vm.state().value().robotTasks, m_tasks);
    vm.showDeleteAlert(m_tasks[0]);
    // connect() was not called, so the request fails on the client. The confirmation and loading
    // dialogs must both be closed by then, leaving the error dialog alone.
    vm.confirmDeleteAlert();
    ASSERT_TRUE(waitForValue(vm.state(), [](const RobotTasksState& s) { return s.errorAlert.has_value(); }));
    const RobotTasksState state = vm.state().value();
    EXPECT_EQ(state.errorAlert, "Client is not connected to server");
    EXPECT_FALSE(state.showDeleteAlert);
    EXPECT_FALSE(state.showLoadingAlert);
    // The failed task remains selected and the queue is untouched in both the view state and
    // appState, so nothing has to be restored.
    EXPECT_EQ(state.taskToDelete, m_tasks[0]);
    EXPECT_EQ(state.robotTasks, m_tasks);
    EXPECT_EQ(appState.robotTasks(), (std::vector<app::AppState::RobotTaskQueue>{{"r1", m_tasks}}));
    EXPECT_TRUE(m_log.has(LogLevel::ERROR, "Client is not connected to server"));
    EXPECT_THAT(m_server.receivedTexts(), IsEmpty());
}

// One way of leaving a dialog open, and whether the polling loop must hold back its fetches
// meanwhile.
struct DialogCase {
    const char* name;
    // Opens the dialog; called before the client connects.
    std::function<void(RobotTasksViewModel&, const models::RobotTask&)> open;
    // Opening it fails a request first; the test waits for the error dialog.
    bool failsFirst;
    // False for the reset confirmation, which lets polling go on; true for the delete confirmation
    // and the error dialog.
    bool pausesPolling;
};

// GoogleTest finds this through argument-dependent lookup when it prints a parameter, so it must
// stay in the namespace of DialogCase. Without it the struct would be shown as raw bytes.
void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << c.name;
}

class RobotTasksDialogTest : public RobotTasksViewModelTest,
                             public ::testing::WithParamInterface<DialogCase> {};

TEST_P(RobotTasksDialogTest, PollingSkipsItsFetchWhileTheDialogIsOpen) {
    store(m_robot, m_tasks);
    answerRobot(m_robot, m_tasks);
    auto& vm = create();
    // Opened before connect() because the error case relies on a request that fails for want of a
    // connection.
    GetParam().open(vm, m_tasks[0]);
    if (GetParam().failsFirst) {
        ASSERT_TRUE(
            waitForValue(vm.state(), [](const RobotTasksState& s) { return s.errorAlert.has_value(); }));
    }
    connect();
    vm.onResume();
    for (int period = 0; period < 5; ++period) {
        // Waits until the loop sleeps again before moving the clock. Advancing during a pass would
        // let that pass start its sleep from the later time, and a period would be lost.
        ASSERT_TRUE(waitForSleepers(1));
        m_vmClock.advance(1s);
    }
    ASSERT_TRUE(waitForSleepers(1));
    const std::size_t fetches = receivedOfType(ClientType::GetRobot);
    // One pass runs on resume and one after each of the five advances, which makes 6 fetches. With
    // a pausing dialog the same six passes run but send nothing.
    EXPECT_EQ(fetches, GetParam().pausesPolling ? 0U : 6U);

    vm.dismissAlerts();
    m_vmClock.advance(1s);
    // The loop kept ticking behind the dialog, so the next period after the dismissal fetches
    // without another onResume.
    ASSERT_TRUE(m_server.waitUntil([&] { return receivedOfType(ClientType::GetRobot) == fetches + 1; }));
    ASSERT_TRUE(waitForSleepers(1));
    vm.onPause();
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, RobotTasksDialogTest,
    ::testing::Values(
        DialogCase{"DeleteConfirmation",
                   [](RobotTasksViewModel& vm, const models::RobotTask& t) { vm.showDeleteAlert(t); }, false,
                   true},
        DialogCase{"ErrorDialog",
                   [](RobotTasksViewModel& vm, const models::RobotTask& t) {
                       vm.showDeleteAlert(t);
                       // The client is still disconnected here, so confirming ends in the error
                       // dialog, the one this case is about.
                       vm.confirmDeleteAlert();
                   },
                   true, true},
        DialogCase{"ResetConfirmationAlone",
                   [](RobotTasksViewModel& vm, const models::RobotTask&) { vm.resetDefaultLocation(); },
                   false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RobotTasksViewModelTest, APauseAndResumeStormLeavesOneTimerAndOneLoop) {
    store(m_robot, m_tasks);
    answerRobot(m_robot, m_tasks);
    auto& vm = create();
    // While the link is down no pass sends, so a pass cut short by the storm cannot send late either.
    for (int i = 0; i < 20; ++i) {
        vm.onResume();
        // Pauses after seven of the twenty resumes (i = 0, 3, 6, 9, 12, 15, 18). The other
        // thirteen are followed by a further resume with no pause between, which must not start a
        // second loop or timer.
        if (i % 3 == 0) vm.onPause();
    }
    vm.onResume();
    connect();
    // The loop on the pool and the recomputation timer on the main executor.
    ASSERT_TRUE(runMainUntil([&] { return m_vmClock.sleeperCount() == 2; }));
    // The first fetch after connecting must be over before the baseline is taken, or its request
    // could be counted as one of the three periods.
    ASSERT_TRUE(waitForValue(vm.state(), [](const RobotTasksState& s) { return !s.refreshingData; }));
    const std::size_t before = receivedOfType(ClientType::GetRobot);
    for (std::size_t period = 1; period <= 3; ++period) {
        m_vmClock.advance(1s);
        // Waits with >= so that surplus requests do not make it time out; the exact count is
        // checked after the loop.
        ASSERT_TRUE(
            m_server.waitUntil([&] { return receivedOfType(ClientType::GetRobot) >= before + period; }));
        ASSERT_TRUE(runMainUntil([&] { return m_vmClock.sleeperCount() == 2; }));
    }
    // Three periods give exactly three fetches. A second loop left over from the storm would add
    // three more.
    EXPECT_EQ(receivedOfType(ClientType::GetRobot), before + 3);
    vm.onPause();
}

TEST_F(RobotTasksViewModelTest, StartNextTaskHoldsTheBusyButtonForOneSecondThenHidesIt) {
    store(m_robot, m_tasks);
    // The Acknowledge carries no queue, so the button cannot disappear because of new task data.
    answer(ClientType::StartNextTask, [](const ClientMessage& asked) {
        return ServerMessage{.id = asked.id, .type = ServerType::Acknowledge};
    });
    connect();
    auto& vm = create();
    ASSERT_TRUE(vm.state().value().showStartNextTaskButton);

    vm.startNextTask();
    ASSERT_TRUE(m_server.waitUntil([&] { return receivedOfType(ClientType::StartNextTask) == 1; }));
    EXPECT_EQ(sentOfType(ClientType::StartNextTask).at(0).robotId, "r1");
    // onResume was not called, so no polling runs and the single sleeper is the one-second hold of
    // the button.
    ASSERT_TRUE(waitForSleepers(1));
    EXPECT_TRUE(vm.state().value().loadingStartNextTask);
    m_vmClock.advance(999ms);
    // One millisecond short of the second: the sleeper is still there, so the hold has not been
    // cut short.
    EXPECT_EQ(m_vmClock.sleeperCount(), 1U);
    EXPECT_TRUE(vm.state().value().loadingStartNextTask);
    EXPECT_TRUE(vm.state().value().showStartNextTaskButton);

    m_vmClock.advance(1ms);
    ASSERT_TRUE(waitForValue(vm.state(), [](const RobotTasksState& s) { return !s.loadingStartNextTask; }));
    EXPECT_FALSE(vm.state().value().showStartNextTaskButton);
}

struct FailureCase {
    const char* name;
    bool connected;
    // Expected word for word in both the snackbar and the error log.
    std::string text;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class StartNextTaskFailureTest : public RobotTasksViewModelTest,
                                 public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartNextTaskFailureTest, ShowsTheTextAndKeepsTheButton) {
    store(m_robot, m_tasks);
    // Reached in the connected case alone; without a connection the request fails before the
    // server sees it and the client's own text is shown.
    answerFailed(ClientType::StartNextTask, "Robot is busy");
    if (GetParam().connected) connect();
    auto& vm = create();
    // Set up before the start, so that the collector is in place for an error that comes at once.
    Collected snackbar(m_pool.executor(), vm.snackbarError());
    vm.startNextTask();
    ASSERT_TRUE(snackbar.waitForTexts(1));
    EXPECT_THAT(snackbar.texts(), ElementsAre(GetParam().text));
    // The snackbar text can arrive while the button is still busy, so the end of the busy state is
    // awaited on its own.
    ASSERT_TRUE(waitForValue(vm.state(), [](const RobotTasksState& s) { return !s.loadingStartNextTask; }));
    EXPECT_TRUE(vm.state().value().showStartNextTaskButton);
    EXPECT_TRUE(m_log.has(LogLevel::ERROR, GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Failures, StartNextTaskFailureTest,
                         ::testing::Values(FailureCase{"FailedReply", true, "Robot is busy"},
                                           FailureCase{"Disconnected", false,
                                                       "Client is not connected to server"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GetRobotCase {
    const char* name;
    // Builds the reply from the request, because it has to carry the request's id.
    std::function<robotlink::ZorvServerMessage(const robotlink::ZorvClientMessage&)> reply;
    std::string text;
};

void PrintTo(const GetRobotCase& c, std::ostream* out) {
    *out << c.name;
}

class GetRobotFailureTest : public RobotTasksViewModelTest,
                            public ::testing::WithParamInterface<GetRobotCase> {};

TEST_P(GetRobotFailureTest, ShowsOneTextAndKeepsTheQueue) {
    store(m_robot, m_tasks);
    answer(ClientType::GetRobot, GetParam().reply);
    connect();
    auto& vm = create();
    Collected snackbar(m_pool.executor(), vm.snackbarError());
    runOn(m_pool.executor(), vm.getRobot());
    ASSERT_TRUE(snackbar.waitForTexts(1));
    // ElementsAre also fixes the number: one failed fetch must not show a second text.
    EXPECT_THAT(snackbar.texts(), ElementsAre(GetParam().text));
    const RobotTasksState state = vm.state().value();
    EXPECT_FALSE(state.refreshingData);
    // A failed fetch must leave the queue that store() put there, and not replace it with an empty
    // one.
    EXPECT_EQ(state.robotTasks, m_tasks);
    EXPECT_EQ(appState.getRobots(), std::vector<models::Robot>{m_robot});
    EXPECT_EQ(sentOfType(ClientType::GetRobot).at(0).robotId, "r1");
}

INSTANTIATE_TEST_SUITE_P(
    Replies, GetRobotFailureTest,
    ::testing::Values(GetRobotCase{"FailedWithReason",
                                   [](const auto& asked) {
                                       // The reason given by the server is shown unchanged.
                                       return robotlink::ZorvServerMessage{
                                           .id = asked.id,
                                           .type = robotlink::ZorvServerMessageType::Failed,
                                           .failedResponse = "Busy"};
                                   },
                                   "Busy"},
                      GetRobotCase{"Acknowledge",
                                   [](const auto& asked) {
                                       // Answers the right request with the wrong type; the text
                                       // names the type that came.
                                       return robotlink::ZorvServerMessage{
                                           .id = asked.id,
                                           .type = robotlink::ZorvServerMessageType::Acknowledge};
                                   },
                                   "<unexpected_response_type:Acknowledge>"},
                      GetRobotCase{"RobotWithoutPayload",
                                   [](const auto& asked) {
                                       // The type is right but robotResponse is left unset, so
                                       // checking the type alone is not enough before reading it.
                                       return robotlink::ZorvServerMessage{
                                           .id = asked.id, .type = robotlink::ZorvServerMessageType::Robot};
                                   },
                                   "<response_is_null>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RobotTasksViewModelTest, ConfirmedResetClearsTheTemporaryLocationAndTheButtonAtOnce) {
    models::Robot r = m_robot;
    r.defaultLocation = models::Location{.name = "Dock"};
    // 3725 s is 3600 + 120 + 5, hence "1h 2m 5s" in the text below; the clock stands still during
    // this test.
    r.temporaryDefaultLocation =
        models::TemporaryDefaultLocation{.location = models::Location{.name = "Bar"},
                                         .actionIntent = models::ActionIntent::DEFAULT_LOCATION,
                                         .expiresAt = m_vmClock.now() + 3725s};
    store(r, {});
    connect();
    auto& vm = create();
    ASSERT_TRUE(
        waitForValue(vm.state(), [](const RobotTasksState& s) { return s.showResetDefaultLocationBtn; }));
    // The current wait location named here is the default one, Dock, although the temporary one is
    // Bar; the temporary location adds its intent and its expiry.
    EXPECT_EQ(vm.state().value().infoTxt,
              "<current_wait_location:Dock>. Action intent: DEFAULT_LOCATION"
              "<temporary_wait_location_will_expire_in:1h 2m 5s>");
    EXPECT_TRUE(m_log.has(LogLevel::INFO, "currentWaitLocation: " + utility::toText(*r.defaultLocation)));

    vm.resetDefaultLocation();
    EXPECT_TRUE(vm.state().value().showWarnAlert);
    vm.dismissAlerts();
    vm.confirmResetDefaultLocation();
    // This test registers no reply for the reset, so the button and the expiry text have to go
    // without data from the server.
    ASSERT_TRUE(waitForValue(vm.state(), [](const RobotTasksState& s) {
        return !s.showResetDefaultLocationBtn && !s.showLoadingAlert;
    }));
    const RobotTasksState state = vm.state().value();
    EXPECT_EQ(state.infoTxt, "<current_wait_location:Dock>");
    EXPECT_FALSE(state.showWarnAlert);
    EXPECT_EQ(state.errorAlert, std::nullopt);
    EXPECT_EQ(appState.getRobots().at(0).temporaryDefaultLocation, std::nullopt);
    ASSERT_TRUE(
        m_server.waitUntil([&] { return receivedOfType(ClientType::ResetTempDefaultLocation) == 1; }));
    EXPECT_EQ(sentOfType(ClientType::ResetTempDefaultLocation).at(0).robotId, "r1");
}

TEST_F(RobotTasksViewModelTest, OnlyTheFirstInitCounts) {
    // Two robots are needed: with r1 alone, a second init that wrongly switched to r2 would have
    // no robot to show.
    appState.setRobots({m_robot, robot("r2", "Bo")}, "test");
    auto& vm = create("r1");
    // The line with the empty id comes from before init took effect, the next one from after it.
    EXPECT_TRUE(m_log.has(LogLevel::INFO, "robotId: , robots size: 2"));
    EXPECT_TRUE(m_log.has(LogLevel::INFO, "robotId: r1, robots size: 2"));
    EXPECT_TRUE(m_log.has(LogLevel::INFO, "robot from RobotTasksViewModel: " + utility::toText(m_robot)));
    const std::size_t lines = linesStartingWith("robotId: ");

    vm.init(RobotTasksView{"r2"});
    EXPECT_EQ(linesStartingWith("robotId: "), lines);
    // Forces a recomputation, so the check shows that the stored id is still r1 and not just that
    // the old state was left standing.
    vm.updateUI();
    EXPECT_EQ(vm.state().value().robot, m_robot);
}

TEST_F(RobotTasksViewModelTest, BeforeInitThereIsNoRobotAndTheWaitLocationIsUnknown) {
    appState.setRobots({m_robot}, "test");
    // Built directly because create() would call init.
    viewModel = std::make_unique<RobotTasksViewModel>(client(), appState, m_strings, contexts, m_vmClock);
    ASSERT_TRUE(
        waitForValue(viewModel->state(), [](const RobotTasksState& s) { return !s.infoTxt.empty(); }));
    const RobotTasksState state = viewModel->state().value();
    // r1 is in appState, but without an id from init it must not be picked.
    EXPECT_EQ(state.robot, std::nullopt);
    EXPECT_EQ(state.numTasks, 0);
    EXPECT_EQ(state.infoTxt, "<current_wait_location:<unknown>>");
    EXPECT_TRUE(m_log.has(LogLevel::INFO, "currentWaitLocation: null"));
    EXPECT_EQ(
        utility::toText(RobotTasksState{}),
        "RobotTasksState(numTasks=0, robot=null, robotTasks=[], showDeleteAlert=false, taskToDelete=null, "
        "showLoadingAlert=false, errorAlert=null, refreshingData=false, loadingStartNextTask=false, "
        "showStartNextTaskButton=false, infoTxt=, showResetDefaultLocationBtn=false, showWarnAlert=false)");
}

TEST_F(RobotTasksViewModelTest, TheStartButtonComesWithTheTickAfterTheTaskMayStart) {
    store(m_robot, {task("t1", RobotTaskStatus::Queued, 1s)});
    auto& vm = create();
    EXPECT_FALSE(vm.state().value().showStartNextTaskButton);
    vm.onResume();
    // Lets the timer on the main executor begin its sleep before the clock moves.
    pollMain();
    m_vmClock.advance(999ms);
    pollMain();
    EXPECT_FALSE(vm.state().value().showStartNextTaskButton);
    // The clock now equals canStartAt, and that is enough: the task may start at that instant, not
    // just after it.
    m_vmClock.advance(1ms);
    EXPECT_TRUE(runMainUntil([&] { return vm.state().value().showStartNextTaskButton; }));
    vm.onPause();
}

TEST_F(RobotTasksViewModelTest, RowCountdownsTickWhileResumedAndEndForGood) {
    // Remaining time is rounded up to whole seconds: 59'001 ms shows as 60 s, "1m 0s". After 100
    // ms, 58'901 ms are left and show as "59s". The running task has no countdown.
    store(m_robot, {task("t1", RobotTaskStatus::Paused, 59'001ms), task("t2", RobotTaskStatus::Running)});
    auto& vm = create();
    auto countdown = [&] { return vm.state().value().taskRows.at(0).countdown; };
    EXPECT_EQ(countdown(), "<can_start_in:1m 0s>");
    EXPECT_EQ(vm.state().value().taskRows.at(0).statusColour, robots::ColourRole::Orange);
    EXPECT_EQ(vm.state().value().taskRows.at(1).countdown, std::nullopt);

    vm.onResume();
    pollMain();
    m_vmClock.advance(100ms);
    EXPECT_TRUE(runMainUntil([&] { return countdown() == "<can_start_in:59s>"; }));
    // 100 + 58'901 = 59'001 ms, so exactly nothing remains and the text goes away instead of
    // showing zero seconds.
    m_vmClock.advance(58'901ms);
    EXPECT_TRUE(runMainUntil([&] { return countdown() == std::nullopt; }));
    EXPECT_LT(vm.state().value().taskRows.at(0).remainingMillis, 1);
    vm.onPause();
}

// Ticks every 100 ms: each row's text changes on the first tick past each of its second boundaries, also for
// a row that arrives while another counts down (its boundaries come before the other's next one).
TEST_F(RobotTasksViewModelTest, EveryCountdownTextChangesOnTheTickThatCrossesItsSecond) {
    const models::RobotTask first = task("t1", RobotTaskStatus::Paused, 2'950ms);
    store(m_robot, {first});
    auto& vm = create();
    vm.onResume();
    pollMain();
    auto expectTexts = [&](const std::vector<models::RobotTask>& tasks, int step) {
        const std::vector<RobotTaskRow> rows = vm.state().value().taskRows;
        // Protects rows[i] below. A failed ASSERT leaves just this lambda, so the calling loop
        // still goes on to its next step.
        ASSERT_EQ(rows.size(), tasks.size());
        for (std::size_t i = 0; i < tasks.size(); ++i)
            EXPECT_EQ(rows[i].countdown, countdownText(remainingMillis(tasks[i], m_vmClock.now()), m_strings))
                << "row " << i << " after step " << step;
    };
    for (int step = 1; step <= 10; ++step) {
        m_vmClock.advance(100ms);
        // A single pollMain per step, where runMainUntil would hide a text that changes a tick
        // late.
        pollMain();
        expectTexts({first}, step);
    }
    // Added at step 10 with 1'420 ms left, shown as 2 s. It drops to 1 s at step 15 (920 ms left),
    // ahead of the first row's next change at step 20 (950 ms left), and ends at step 25, the
    // first row at step 30. A timer still aimed at step 20 would be late for it.
    const models::RobotTask second = task("t2", RobotTaskStatus::Queued, 1'420ms);
    store(m_robot, {first, second});
    // Brings the new row in without moving the clock, so the next check still belongs to step 10.
    vm.updateUI();
    pollMain();
    expectTexts({first, second}, 10);
    for (int step = 11; step <= 32; ++step) {
        m_vmClock.advance(100ms);
        pollMain();
        expectTexts({first, second}, step);
    }
    EXPECT_EQ(vm.state().value().taskRows.at(1).countdown, std::nullopt);
    vm.onPause();
}

}  // namespace
}  // namespace tallyvane::views::robot_tasks
