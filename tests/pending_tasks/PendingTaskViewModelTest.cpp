/*
 * Drives the view model of the pending task screen against a test server and checks three things
 * together: the envelopes the server receives, the state shown to the staff, and whether the
 * request stays in AppState. A test sets the server's replies, connects unless it wants the link
 * down, calls create() and then acts. run() completes an action and returns its error text, empty
 * on success, while start() leaves it in flight so that a test can step in. Screen timing follows
 * the fixture's clock, which moves only when a test advances it.
 */
#include "core/views/pending_task/PendingTaskViewModel.h"

#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/TextForm.h"
#include "tests/pending_tasks/PendingTaskFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

namespace tallyvane::pending_tasks::testing {
namespace {

using models::ActionIntent;
using models::PendingTaskType;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using utility::LogLevel;
using views::pending_task::PendingTaskState;
using views::pending_task::TranslationMode;

class PendingTaskViewModelTest : public PendingTaskFixture {};

// ---- The envelopes, as the server received them ----

// The frame with its fresh values (envelope id and time; a new task's id and times) set to fixed ones.
std::string normalized(ZorvClientMessage message) {
    // The message was passed by value, so these changes touch a copy and not what the server
    // recorded.
    message.id = "ID";
    message.createdAt = utility::Instant{};
    // A repeated task is addressed to a robot and keeps its own id and times, which the golden
    // text must check. Only a task without a robotId is new, with values that differ on every run,
    // so only that one is overwritten.
    if (message.runRobotActionRequest && !message.robotId) {
        auto& task = message.runRobotActionRequest->robotTask;
        task.id = "NEW";
        task.createdAt = utility::Instant{};
        task.canStartAt = utility::Instant{};
    }
    return message.toJson();
}

// One action and the single envelope it must produce. The table is built before any fixture
// exists, so `act` receives the fixture when the test runs.
struct EnvelopeCase {
    const char* name;
    models::PendingTask request;
    std::function<utility::Awaitable<void>(PendingTaskFixture&)> act;
    ZorvClientMessageType type;
    // The exact JSON after normalized(), compared as text, so the order of fields and the absence
    // of unset ones count too.
    const char* golden;
    // Whether the request leaves AppState (else it stays, acknowledged).
    bool leaves;
};

// GoogleTest finds this by argument lookup and uses it in its messages; otherwise it would print
// the raw bytes of the row.
void PrintTo(const EnvelopeCase& row, std::ostream* out) {
    *out << row.name;
}

class PendingTaskEnvelopeTest : public PendingTaskViewModelTest,
                                public ::testing::WithParamInterface<EnvelopeCase> {};

TEST_P(PendingTaskEnvelopeTest, SendsTheEnvelopeOnce) {
    const EnvelopeCase& row = GetParam();
    // The follow-up to a dine-in request needs a table to seat the guest at. "Bar" is not a table,
    // so it must not end up in the envelope.
    answerLocations({{"Bar", models::LocationType::OTHER}, {"Table 12", models::LocationType::TABLE}});
    acceptRobotActionsWith("Robot 9");
    connect();
    create(row.request.id, {row.request});
    // An empty text means that the action ended without an error.
    EXPECT_EQ(run(row.act(*this)), "");

    // The server receives on its own schedule, so the test waits for the envelope. If it never
    // comes, the test stops before front() is called on an empty list.
    ASSERT_TRUE(m_server.waitUntil([&] { return received(row.type).size() == 1; }));
    EXPECT_EQ(normalized(received(row.type).front()), row.golden);
    EXPECT_EQ(inAppState(row.request.id), !row.leaves);
    if (!row.leaves) {
        // AppState and the screen's state hold separate copies of the request, and both must show
        // the acknowledgement.
        EXPECT_TRUE(appState.pendingTasks.value().front().acknowledged);
        EXPECT_TRUE(state().pendingTask.acknowledged);
    }
    EXPECT_EQ(state().errorAlert, std::nullopt);
    // Both the progress flags and the loading dialog must be down again, or the screen would stay
    // blocked after a success.
    EXPECT_FALSE(state().processingAcknowledge || state().processingRepeatAction ||
                 state().processingSpecialAction);
    EXPECT_FALSE(state().showLoadingAlert);
    // Rules out stray envelopes of other types. Location queries are allowed because a follow-up
    // may load the tables: a delete gives 1 = 1 + 0.
    EXPECT_EQ(receivedRequests().size(),
              received(row.type).size() + received(ZorvClientMessageType::GetLocations).size());
}

// A repeat names its robot, keeps the current task's id and has canPrint true. The follow-ups name
// no robot, carry a new task built from the guest's data and have canPrint false.
INSTANTIATE_TEST_SUITE_P(
    Actions, PendingTaskEnvelopeTest,
    ::testing::Values(
        EnvelopeCase{"Delete", guestRequest("p-1", PendingTaskType::GenericRequest),
                     [](PendingTaskFixture& t) { return t.viewModel->confirmDeleteAlert(); },
                     ZorvClientMessageType::DeletePendingTask,
                     R"({"id":"ID","createdAt":"1970-01-01T00:00:00Z","type":"DeletePendingTask",)"
                     R"("deletePendingTaskRequest":{"pendingTaskId":"p-1"}})",
                     true},
        EnvelopeCase{"Acknowledge", guestRequest("p-1", PendingTaskType::GenericRequest),
                     [](PendingTaskFixture& t) { return t.viewModel->acknowledgePendingTask(); },
                     ZorvClientMessageType::AcknowledgePendingTask,
                     R"({"id":"ID","createdAt":"1970-01-01T00:00:00Z","type":"AcknowledgePendingTask",)"
                     R"("acknowledgePendingTaskRequest":{"pendingTaskId":"p-1"}})",
                     false},
        EnvelopeCase{
            "Repeat",
            guestRequest("p-1", PendingTaskType::MissedDelivery, guest(),
                         currentTaskOf(ActionIntent::DELIVER)),
            [](PendingTaskFixture& t) { return t.viewModel->onRepeatAction(); },
            ZorvClientMessageType::RunRobotAction,
            // The current task itself: its own id and times, only its status changed.
            R"({"id":"ID","createdAt":"1970-01-01T00:00:00Z","robotId":"r-3","type":"RunRobotAction",)"
            R"("runRobotActionRequest":{"robotTask":{"id":"task-7","status":"Queued",)"
            R"("createdAt":"2026-03-14T09:05:00Z","location":{"name":"Table 4","type":"TABLE","buttons":""},)"
            R"("actionIntent":"DELIVER","disableSeatCustomerAudioInPauseView":false,)"
            R"("canStartAt":"2026-03-14T09:05:00Z"},)"
            R"("when":{"delayMinutes":0},"summary":{"translateForCustomer":"<staff_submitted_task>",)"
            R"("translateForStaff":"<staff_submitted_task>","translateToEnglish":"<staff_submitted_task>"},)"
            R"("context":"<staff_submitted_task>","pendingTaskId":"p-1","canPrint":true}})",
            true},
        EnvelopeCase{
            "FollowUpDeliver", guestRequest("p-1", PendingTaskType::OrderTakeoutRequest),
            [](PendingTaskFixture& t) {
                // Runs at once when `act` is called, before the coroutine returned below starts,
                // so the confirmation finds its input in place.
                t.prepareFollowUp();
                return t.viewModel->onConfirmSpecialAction();
            },
            ZorvClientMessageType::RunRobotAction,
            R"({"id":"ID","createdAt":"1970-01-01T00:00:00Z","type":"RunRobotAction",)"
            R"("runRobotActionRequest":{"robotTask":{"id":"NEW","status":"Queued",)"
            R"("createdAt":"1970-01-01T00:00:00Z","location":{"name":"ENTRANCE","type":"ENTRANCE","buttons":""},)"
            R"("actionIntent":"DELIVER","deliverItemArgs":{"selectedTrays":[],"customerName":"Quorrel"},)"
            R"("disableSeatCustomerAudioInPauseView":false,"canStartAt":"1970-01-01T00:00:00Z",)"
            R"("context":"Guest asked for water"},)"
            R"("when":{"delayMinutes":0},"summary":{"translateForCustomer":"<staff_submitted_task>",)"
            R"("translateForStaff":"<staff_submitted_task>","translateToEnglish":"<staff_submitted_task>"},)"
            R"("context":"<staff_submitted_task>","pendingTaskId":"p-1","canPrint":false}})",
            true},
        EnvelopeCase{
            "FollowUpCallCustomer", guestRequest("p-1", PendingTaskType::DineInRequest),
            [](PendingTaskFixture& t) {
                // Chooses the table that appears as seatLocation in the golden text; without one
                // the confirmation is refused with "Seat location is null".
                t.prepareFollowUp();
                return t.viewModel->onConfirmSpecialAction();
            },
            ZorvClientMessageType::RunRobotAction,
            R"({"id":"ID","createdAt":"1970-01-01T00:00:00Z","type":"RunRobotAction",)"
            R"("runRobotActionRequest":{"robotTask":{"id":"NEW","status":"Queued",)"
            R"("createdAt":"1970-01-01T00:00:00Z","location":{"name":"ENTRANCE","type":"ENTRANCE","buttons":""},)"
            R"("actionIntent":"CALL_CUSTOMER","callCustomerArgs":{"customerInfo":{"requestType":"DineIn",)"
            R"("name":"Quorrel","count":2},"seatLocation":{"name":"Table 12","type":"TABLE","buttons":""}},)"
            R"("disableSeatCustomerAudioInPauseView":false,"canStartAt":"1970-01-01T00:00:00Z",)"
            R"("context":"Guest asked for water"},)"
            R"("when":{"delayMinutes":0},"summary":{"translateForCustomer":"<staff_submitted_task>",)"
            R"("translateForStaff":"<staff_submitted_task>","translateToEnglish":"<staff_submitted_task>"},)"
            R"("context":"<staff_submitted_task>","pendingTaskId":"p-1","canPrint":false}})",
            true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The replies to a robot action ----

enum class Action { Repeat, FollowUp };

// One way a robot action can end, tried for both a repeat and a follow-up.
struct ReplyCase {
    const char* name;
    // Absent: the server stays silent. Not called when the link is down.
    std::optional<std::function<ZorvServerMessage(const ZorvClientMessage&)>> reply;
    // Tells the two rows without a reply apart: with the link up the request goes out and nobody
    // answers, with the link down it is never sent.
    bool linkDown;
    // The failure's text, given the request the server received; empty for an accepted task.
    std::function<std::string(const std::optional<ZorvClientMessage>&)> failure;
};

// Repeats the id of the request, which ties the reply to the call that is waiting for it.
ZorvServerMessage accepted(const ZorvClientMessage& asked) {
    return {.id = asked.id,
            .type = ZorvServerMessageType::RunRobotActionResponse,
            .runRobotActionResponse = robotlink::RunRobotActionResponse{{.id = "r-9", .name = "Robot 9"}}};
}

// Every row but the first is a failure, and each has its own text, so the staff can tell a silent
// server from a refusal or a lost link.
const ReplyCase kReplies[] = {
    {"Accepted", accepted, false, [](const auto&) { return std::string(); }},
    {"NoPayload",
     [](const ZorvClientMessage& asked) {
         // The type alone looks like a success. Without the payload there is no robot to name, so
         // it has to count as a failure.
         return ZorvServerMessage{.id = asked.id, .type = ZorvServerMessageType::RunRobotActionResponse};
     },
     false, [](const auto&) { return std::string("<response_is_null>"); }},
    {"FailedWithText",
     [](const ZorvClientMessage& asked) {
         // The server's own words must reach the staff unchanged, not wrapped in another message.
         return ZorvServerMessage{
             .id = asked.id, .type = ZorvServerMessageType::Failed, .failedResponse = "No robot is free"};
     },
     false, [](const auto&) { return std::string("No robot is free"); }},
    {"FailedWithoutText",
     [](const ZorvClientMessage& asked) {
         // With no text from the server, a fixed message takes its place, so the alert is never
         // blank.
         return ZorvServerMessage{.id = asked.id, .type = ZorvServerMessageType::Failed};
     },
     false,
     [](const auto&) { return std::string("<server_returned_failed_response_type_with_no_message>"); }},
    {"NoReply", std::nullopt, false, [](const auto&) { return std::string("<no_reply_from_robot_server>"); }},
    {"LinkDown", std::nullopt, true,
     [](const auto&) { return std::string("Client is not connected to server"); }},
};

class PendingTaskReplyTest : public PendingTaskViewModelTest,
                             public ::testing::WithParamInterface<std::tuple<Action, ReplyCase>> {};

TEST_P(PendingTaskReplyTest, ReplyDecidesTheOutcome) {
    const auto [action, row] = GetParam();
    // The reply is registered before connecting, so the server has it ready when the request
    // arrives.
    if (row.reply) reply(ZorvClientMessageType::RunRobotAction, *row.reply);
    if (!row.linkDown) connect();
    // A repeat needs a current task with an intent that can be repeated. A follow-up depends on
    // the request's type instead, and PickUpRequest leads to a delivery that needs no table.
    const auto request = action == Action::Repeat
                             ? guestRequest("p-1", PendingTaskType::MissedPickup, guest(),
                                            currentTaskOf(ActionIntent::PICKUP_DELIVER))
                             : guestRequest("p-1", PendingTaskType::PickUpRequest);
    create("p-1", {request});
    if (action == Action::FollowUp) prepareFollowUp();

    const std::string failure =
        run(action == Action::Repeat ? viewModel->onRepeatAction() : viewModel->onConfirmSpecialAction());

    const auto sent = received(ZorvClientMessageType::RunRobotAction);
    // Exactly one request in each connected row, so a failure or a silent server must not lead to
    // an automatic second try, which could send another robot.
    EXPECT_EQ(sent.size(), row.linkDown ? 0u : 1u);
    // Stays empty when the link is down, as there is no request to pass to the row.
    const auto asked = sent.empty() ? std::nullopt : std::optional<ZorvClientMessage>(sent.front());
    const std::string expected = row.failure(asked);
    EXPECT_EQ(failure, expected);
    EXPECT_FALSE(state().processingRepeatAction);
    EXPECT_FALSE(state().processingSpecialAction);
    if (expected.empty()) {
        EXPECT_FALSE(inAppState("p-1"));
        EXPECT_EQ(state().errorAlert, std::nullopt);
        // Only a follow-up announces the robot that took the task. An accepted repeat ends
        // quietly, with no success message, and the detail text then falls back to "<null>".
        EXPECT_EQ(state().successAlertMsg, action == Action::FollowUp
                                               ? std::optional<std::string>("<task_accepted_by:Robot 9>")
                                               : std::nullopt);
        EXPECT_EQ(state().detail.successText,
                  action == Action::FollowUp ? "<task_accepted_by:Robot 9>" : "<null>");
    } else {
        // A failed action must leave the request listed, or the staff would lose it without anyone
        // having served the guest.
        EXPECT_TRUE(inAppState("p-1"));
        EXPECT_EQ(state().errorAlert, expected);
        EXPECT_EQ(state().successAlertMsg, std::nullopt);
        // The log gets the same text as the alert, at error level.
        EXPECT_TRUE(m_log.has(LogLevel::ERROR, expected));
    }
}

// Two actions times six replies give twelve tests, with names such as "RepeatLinkDown".
INSTANTIATE_TEST_SUITE_P(Replies, PendingTaskReplyTest,
                         ::testing::Combine(::testing::Values(Action::Repeat, Action::FollowUp),
                                            ::testing::ValuesIn(kReplies)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Action::Repeat ? "Repeat"
                                                                                          : "FollowUp") +
                                    std::get<1>(info.param).name;
                         });

// A double tap on the confirmation must not send two robots for one guest.
class PendingTaskSecondSendTest : public PendingTaskViewModelTest,
                                  public ::testing::WithParamInterface<Action> {};

TEST_P(PendingTaskSecondSendTest, SecondCallDuringASendSendsNothing) {
    connect();
    // Repeat and follow-up share the guard: the second call is the other action when the first is a repeat.
    create("p-1", {guestRequest("p-1", PendingTaskType::OrderTakeoutRequest, guest(),
                                currentTaskOf(ActionIntent::DELIVER))});
    // Done even when the first action is a repeat, so that the later confirmation has all its
    // input and only the guard can stop it.
    prepareFollowUp();
    // No reply is registered, so this send stays in flight until the test answers it by hand.
    const auto first = start(GetParam() == Action::Repeat ? viewModel->onRepeatAction()
                                                          : viewModel->onConfirmSpecialAction());
    // Only once the server has the request is the first send surely under way; a second call made
    // earlier would prove nothing.
    ASSERT_TRUE(settleUntil([&] { return received(ZorvClientMessageType::RunRobotAction).size() == 1; }));
    settle();
    EXPECT_TRUE(state().processingRepeatAction || state().processingSpecialAction);

    // The blocked calls return no error: a double tap is ignored and must not raise an alert.
    EXPECT_EQ(run(viewModel->onConfirmSpecialAction()), "");
    EXPECT_EQ(run(viewModel->onRepeatAction()), "");
    // The blocked calls must neither end the first send nor take over its result.
    EXPECT_FALSE(first->done);

    // Answers with the id of the request actually received, so the first send completes in the
    // normal way.
    m_server.sendText(accepted(received(ZorvClientMessageType::RunRobotAction).front()).toJson());
    ASSERT_TRUE(settleUntil([&] { return first->done; }));
    EXPECT_EQ(first->error, nullptr);
    // Still one after everything has ended, so the ignored calls were not queued and sent later.
    EXPECT_EQ(received(ZorvClientMessageType::RunRobotAction).size(), 1u);
    EXPECT_FALSE(inAppState("p-1"));
    EXPECT_FALSE(state().processingRepeatAction || state().processingSpecialAction);
}

INSTANTIATE_TEST_SUITE_P(Actions, PendingTaskSecondSendTest,
                         ::testing::Values(Action::Repeat, Action::FollowUp), [](const auto& info) {
                             return std::string(info.param == Action::Repeat ? "Repeat" : "FollowUp");
                         });

// The screen that ran a robot action has left: the send ends without a word to the staff, and the request
// stays listed, as the server may have sent the robot already.
class PendingTaskCancelledSendTest : public PendingTaskViewModelTest,
                                     public ::testing::WithParamInterface<Action> {};

TEST_P(PendingTaskCancelledSendTest, ACancelledSendShowsNoError) {
    connect();
    create("p-1", {guestRequest("p-1", PendingTaskType::OrderTakeoutRequest, guest(),
                                currentTaskOf(ActionIntent::DELIVER))});
    prepareFollowUp();
    // Stands for the screen's lifetime. The action runs in this scope, so cancelling it ends the
    // action the way leaving the screen does, while the view model lives on.
    utility::CoroutineScope screen(main.get_executor(), "screen");
    screen.launch(GetParam() == Action::Repeat ? viewModel->onRepeatAction()
                                               : viewModel->onConfirmSpecialAction());
    // The cancellation must hit a send that has already left. Otherwise the server might never
    // have seen it, and the count of two at the end would be wrong.
    ASSERT_TRUE(settleUntil([&] { return received(ZorvClientMessageType::RunRobotAction).size() == 1; }));

    screen.cancel();
    // The flags have to fall on cancellation too. If they were cleared only after a reply, the
    // guard would block every later action.
    ASSERT_TRUE(
        settleUntil([&] { return !state().processingRepeatAction && !state().processingSpecialAction; }));
    EXPECT_EQ(state().errorAlert, std::nullopt);
    EXPECT_EQ(state().successAlertMsg, std::nullopt);
    // A cancelled send has no known outcome, so it must not be treated as a success that removes
    // the request.
    EXPECT_TRUE(inAppState("p-1"));
    // The guard is down again: the staff may send the action anew.
    acceptRobotActionsWith("Robot 9");
    EXPECT_EQ(
        run(GetParam() == Action::Repeat ? viewModel->onRepeatAction() : viewModel->onConfirmSpecialAction()),
        "");
    // The cancelled send and the new one; the first stays in the count because the server did
    // receive it.
    EXPECT_EQ(received(ZorvClientMessageType::RunRobotAction).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Actions, PendingTaskCancelledSendTest,
                         ::testing::Values(Action::Repeat, Action::FollowUp), [](const auto& info) {
                             return std::string(info.param == Action::Repeat ? "Repeat" : "FollowUp");
                         });

// ---- The request on the screen ----

TEST_F(PendingTaskViewModelTest, UnknownIdKeepsTheSampleAndTheFirstTickAfterResumeLeaves) {
    // The list holds "p-1" only, so the lookup for "gone" fails and the state keeps its default
    // sample, recognizable by the id "fake".
    create("gone", {guestRequest("p-1", PendingTaskType::DineInRequest)});
    EXPECT_EQ(state().pendingTask.id, "fake");
    // Stays true because no pass starts for an unknown id, which the empty list of calls below
    // confirms.
    EXPECT_TRUE(state().loadingTranslation);
    EXPECT_EQ(state().specialActionTitle, std::nullopt);
    EXPECT_FALSE(state().canRepeatAction);
    // A missing request alone doesn't close the screen; the check runs only while the screen is
    // resumed.
    EXPECT_FALSE(state().shouldGoBack);
    EXPECT_THAT(translation.calls, IsEmpty());
    // With no follow-up intent a confirmation has nothing to send.
    viewModel->onSpecialAction();
    EXPECT_FALSE(state().showConfirmSendRequestAlert || state().showLocationAlert);

    // The first check follows the resume directly, so the flag rises without the clock being
    // moved.
    viewModel->onResume();
    settle();
    EXPECT_TRUE(state().shouldGoBack);
}

TEST_F(PendingTaskViewModelTest, RequestRemovedWhileResumedLeavesAtTheNextTick) {
    create("p-1", {guestRequest("p-1", PendingTaskType::GenericRequest)});
    viewModel->onResume();
    // Lets the first check run while the request still exists; the next one is due a full second
    // later.
    settle();
    EXPECT_FALSE(state().shouldGoBack);
    appState.deletePendingTask("p-1");
    // One millisecond short of the next check, so the removal has not been noticed yet. The single
    // millisecond added below completes the 1000 and triggers it.
    clock.advance(std::chrono::milliseconds(999));
    settle();
    EXPECT_FALSE(state().shouldGoBack);
    clock.advance(std::chrono::milliseconds(1));
    settle();
    EXPECT_TRUE(state().shouldGoBack);

    // Once the screen has left, later checks raise the flag no more.
    viewModel->onNavigationTaken();
    EXPECT_FALSE(state().shouldGoBack);
    // Long enough for three more checks. The request is still missing, so a check that went on
    // would raise the flag again and make the screen navigate twice.
    clock.advance(std::chrono::milliseconds(3000));
    settle();
    EXPECT_FALSE(state().shouldGoBack);
}

TEST_F(PendingTaskViewModelTest, RequestRemovedWhilePausedLeavesOnlyAfterResume) {
    create("p-1", {guestRequest("p-1", PendingTaskType::GenericRequest)});
    viewModel->onResume();
    settle();
    viewModel->onPause();
    appState.deletePendingTask("p-1");
    // Five seconds would hold several checks if pausing had not stopped them.
    clock.advance(std::chrono::seconds(5));
    settle();
    EXPECT_FALSE(state().shouldGoBack);
    viewModel->onResume();
    settle();
    EXPECT_TRUE(state().shouldGoBack);
}

// Expectations for one request type. The picker and the confirmation exclude each other as the
// first step, and a type without a follow-up opens neither.
struct SpecialActionCase {
    const char* name;
    PendingTaskType type;
    // Absent when the type has no follow-up; the button is then hidden and its text falls back to
    // "<null>".
    std::optional<std::string> title;
    const char* logLine;
    // What onSpecialAction opens.
    bool picker;
    bool confirmation;
};

class PendingTaskSpecialActionTest : public PendingTaskViewModelTest,
                                     public ::testing::WithParamInterface<SpecialActionCase> {};

TEST_P(PendingTaskSpecialActionTest, RequestTypeDecidesTheFollowUp) {
    const auto& row = GetParam();
    // Tables and other places alternate, so the picker must filter by type and keep the server's
    // order: Table 1, Table 2.
    answerLocations({{"Bar", models::LocationType::OTHER},
                     {"Table 1", models::LocationType::TABLE},
                     {"Door", models::LocationType::ENTRANCE},
                     {"Table 2", models::LocationType::TABLE}});
    connect();
    create("p-1", {guestRequest("p-1", row.type)});
    EXPECT_EQ(state().specialActionTitle, row.title);
    EXPECT_TRUE(m_log.has(LogLevel::INFO, row.logLine));
    EXPECT_EQ(state().detail.showSpecialAction, row.title.has_value());
    EXPECT_EQ(state().detail.confirmActionText, row.title.value_or("<null>"));

    viewModel->onSpecialAction();
    // Checked before any waiting: the picker opens at once and the tables are filled in when the
    // server answers.
    EXPECT_EQ(state().showLocationAlert, row.picker);
    EXPECT_EQ(state().showConfirmSendRequestAlert, row.confirmation);
    if (row.picker) {
        ASSERT_TRUE(settleUntil([&] { return !state().locations.empty(); }));
        std::vector<std::string> names;
        for (const auto& location : state().locations) names.push_back(location.name);
        EXPECT_THAT(names, ElementsAre("Table 1", "Table 2"));
        // Choosing a table is what leads a dine-in request on to the confirmation that other types
        // open directly.
        viewModel->onLocationSelected(state().locations.back());
        EXPECT_TRUE(state().showConfirmSendRequestAlert);
    } else {
        // Gives a wrongly started query time to go out before its absence is checked.
        settle();
        EXPECT_THAT(received(ZorvClientMessageType::GetLocations), IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, PendingTaskSpecialActionTest,
    ::testing::Values(
        SpecialActionCase{
            "DineIn", PendingTaskType::DineInRequest, "<go_to_entrance_to_seat_customer>",
            "pendingTask.type: DineInRequest, taskActionIntent: CALL_CUSTOMER, specialActionTitle: "
            "<go_to_entrance_to_seat_customer>",
            true, false},
        SpecialActionCase{"OrderTakeout", PendingTaskType::OrderTakeoutRequest, "Deliver to entrance",
                          "pendingTask.type: OrderTakeoutRequest, taskActionIntent: DELIVER, "
                          "specialActionTitle: Deliver to entrance",
                          false, true},
        SpecialActionCase{"PickUp", PendingTaskType::PickUpRequest, "Deliver to entrance",
                          "pendingTask.type: PickUpRequest, taskActionIntent: DELIVER, specialActionTitle: "
                          "Deliver to entrance",
                          false, true},
        SpecialActionCase{
            "Generic", PendingTaskType::GenericRequest, std::nullopt,
            "pendingTask.type: GenericRequest, taskActionIntent: null, specialActionTitle: null", false,
            false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PendingTaskViewModelTest, TableLoadingFailureBecomesAToastAndKeepsThePickerOpen) {
    // No link: the locations cannot be fetched.
    create("p-1", {guestRequest("p-1", PendingTaskType::DineInRequest)});
    std::vector<std::string> toasts;
    // Listens on its own scope, so the test can end the listening independently of the view model.
    utility::CoroutineScope collecting{main.get_executor(), "toasts"};
    collecting.launch(
        viewModel->snackbarError().collect([&toasts](std::string text) { toasts.push_back(text); }));
    // Lets the collector start before the failure happens, so that the toast finds a listener.
    settle();
    viewModel->onSpecialAction();
    ASSERT_TRUE(settleUntil([&] { return !toasts.empty(); }));
    EXPECT_THAT(toasts, ElementsAre("Client is not connected to server"));
    // The picker stays open with an empty list, and the failure goes to the toast alone, not to
    // the error alert.
    EXPECT_TRUE(state().showLocationAlert);
    EXPECT_EQ(state().errorAlert, std::nullopt);
    EXPECT_THAT(state().locations, IsEmpty());
    // The collector writes into a local vector through a reference, so it is stopped and settled
    // before the test returns.
    collecting.cancel();
    settle();
}

// The screen copies the name itself; the view model confirms it as a success, never as an error.
TEST_F(PendingTaskViewModelTest, ACopiedNameIsConfirmedByASuccessToast) {
    create("p-1", {guestRequest("p-1", PendingTaskType::DineInRequest)});
    // Both channels are watched, because a message sent to the wrong one would otherwise go
    // unnoticed.
    std::vector<std::string> successes;
    std::vector<std::string> errors;
    utility::CoroutineScope collecting{main.get_executor(), "toasts"};
    collecting.launch(
        viewModel->snackbarSuccess().collect([&successes](std::string text) { successes.push_back(text); }));
    collecting.launch(
        viewModel->snackbarError().collect([&errors](std::string text) { errors.push_back(text); }));
    settle();
    viewModel->onNameCopied();
    ASSERT_TRUE(settleUntil([&] { return !successes.empty(); }));
    EXPECT_THAT(successes, ElementsAre("<name_copied>"));
    EXPECT_THAT(errors, IsEmpty());
    collecting.cancel();
    settle();
}

TEST_F(PendingTaskViewModelTest, WithoutCustomerInfoTheFollowUpShowsTheErrorAndSendsNothing) {
    connect();
    // The last argument leaves out the guest's data. The server is connected, so the refusal can't
    // come from the link.
    create("p-1", {guestRequest("p-1", PendingTaskType::OrderTakeoutRequest, std::nullopt)});
    viewModel->onSpecialAction();
    EXPECT_EQ(state().errorAlert, "Customer info is null");
    EXPECT_FALSE(state().showConfirmSendRequestAlert || state().showLocationAlert);
    // Clears the first alert, so the check after the confirmation proves that the error was raised
    // again.
    viewModel->dismissAlerts();

    // Confirming repeats the check for itself and doesn't rely on onSpecialAction having been
    // called before.
    EXPECT_EQ(run(viewModel->onConfirmSpecialAction()), "Customer info is null");
    EXPECT_EQ(state().errorAlert, "Customer info is null");
    // The early refusal must not leave the guard up, or later actions would be ignored.
    EXPECT_FALSE(state().processingSpecialAction);
    EXPECT_THAT(received(ZorvClientMessageType::RunRobotAction), IsEmpty());
}

TEST_F(PendingTaskViewModelTest, SeatingWithoutAChosenTableSendsNothing) {
    connect();
    create("p-1", {guestRequest("p-1", PendingTaskType::DineInRequest)});
    // No table has been picked. The missing seat is found before anything is sent, so no robot
    // sets out without a destination.
    EXPECT_EQ(run(viewModel->onConfirmSpecialAction()), "Seat location is null");
    EXPECT_EQ(state().errorAlert, "Seat location is null");
    EXPECT_FALSE(state().processingSpecialAction);
    EXPECT_THAT(received(ZorvClientMessageType::RunRobotAction), IsEmpty());
}

// A current task that can't be repeated, with the text the staff then sees.
struct RefusedRepeatCase {
    const char* name;
    std::optional<models::RobotTask> current;
    const char* error;
};

class PendingTaskRefusedRepeatTest : public PendingTaskViewModelTest,
                                     public ::testing::WithParamInterface<RefusedRepeatCase> {};

TEST_P(PendingTaskRefusedRepeatTest, RepeatIsRefusedWithoutSending) {
    // With the link up, the refusal must come from the task itself and not from a failed send.
    connect();
    create("p-1", {guestRequest("p-1", PendingTaskType::GenericRequest, guest(), GetParam().current)});
    // The flag disables the button, and the action below still refuses by itself when it is called
    // anyway.
    EXPECT_FALSE(state().canRepeatAction);
    EXPECT_EQ(run(viewModel->onRepeatAction()), GetParam().error);
    EXPECT_EQ(state().errorAlert, GetParam().error);
    EXPECT_FALSE(state().processingRepeatAction);
    EXPECT_THAT(received(ZorvClientMessageType::RunRobotAction), IsEmpty());
    EXPECT_TRUE(inAppState("p-1"));
}

INSTANTIATE_TEST_SUITE_P(
    Tasks, PendingTaskRefusedRepeatTest,
    ::testing::Values(RefusedRepeatCase{"Standby", currentTaskOf(ActionIntent::STANDBY),
                                        "<cannot_repeat_action_for_action_intent:STANDBY>"},
                      RefusedRepeatCase{"NoCurrentTask", std::nullopt, "currentTask is null"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PendingTaskViewModelTest, AcknowledgeWhileDisconnectedLeavesTheRequestUnacknowledged) {
    create("p-1", {guestRequest("p-1", PendingTaskType::GenericRequest)});
    // The error goes to the caller, but unlike a failed delete or robot action it is not put in
    // the error alert, as the last check shows.
    EXPECT_EQ(run(viewModel->acknowledgePendingTask()), "Client is not connected to server");
    EXPECT_FALSE(state().pendingTask.acknowledged);
    // The mark is set only after a successful send, so neither copy of the request may claim an
    // acknowledgement the server never got.
    EXPECT_FALSE(appState.pendingTasks.value().front().acknowledged);
    EXPECT_FALSE(state().processingAcknowledge);
    EXPECT_EQ(state().errorAlert, std::nullopt);
}

TEST_F(PendingTaskViewModelTest, DeleteWhileDisconnectedClosesTheDialogsAndShowsTheError) {
    create("p-1", {guestRequest("p-1", PendingTaskType::GenericRequest)});
    // Opens the dialog first, so that its closing after the failure can be observed.
    viewModel->showDeleteAlert();
    EXPECT_TRUE(state().showDeleteAlert);
    EXPECT_EQ(run(viewModel->confirmDeleteAlert()), "Client is not connected to server");
    EXPECT_FALSE(state().showDeleteAlert);
    // Both dialogs must be gone, since they would otherwise cover the error alert.
    EXPECT_FALSE(state().showLoadingAlert);
    EXPECT_EQ(state().errorAlert, "Client is not connected to server");
    // The request is removed only once the server has been told, so a failed delete leaves it in
    // the list.
    EXPECT_TRUE(inAppState("p-1"));
}

TEST_F(PendingTaskViewModelTest, FoundRequestIsShownWithItsDetail) {
    auto request =
        guestRequest("p-1", PendingTaskType::DineInRequest, guest(), currentTaskOf(ActionIntent::DELIVER));
    request.customerRequest.lastLocation = models::Location{"Table 3", models::LocationType::TABLE};
    request.customerRequest.targetLocation = models::Location{"Kitchen", models::LocationType::OTHER};
    // Another request comes first in the list, so taking the first entry instead of searching by
    // id would fail here.
    create("p-1", {guestRequest("p-0", PendingTaskType::GenericRequest), request});
    const auto s = state();
    EXPECT_EQ(s.pendingTask, request);
    EXPECT_TRUE(s.canRepeatAction);
    EXPECT_TRUE(m_log.has(LogLevel::INFO, "pendingTask: " + utility::toText(request)));
    const auto& d = s.detail;
    EXPECT_EQ(d.robotName, "Robot 3");
    EXPECT_EQ(d.typeLabel, "<dine_in_request>");
    // A missing location gets a placeholder text, whereas a missing route stays absent and can be
    // left off the screen.
    EXPECT_EQ(d.locationName, "<unknown>");
    EXPECT_EQ(d.lastKnownLocationName, "Table 3");
    EXPECT_EQ(d.targetLocationName, "Kitchen");
    EXPECT_EQ(d.routeName, std::nullopt);
    EXPECT_EQ(d.actionIntent, "DELIVER");
    EXPECT_EQ(d.customerName, "Quorrel");
    EXPECT_TRUE(d.customerDescription.has_value());
    // The repeat button wins over the follow-up's; the take-action button then offers "other" actions.
    EXPECT_TRUE(d.showRepeatAction);
    EXPECT_FALSE(d.showSpecialAction);
    EXPECT_TRUE(d.showTakeAction);
    EXPECT_TRUE(d.takeOtherAction);
    EXPECT_THAT(d.translationModeLabels, ElementsAre("Staff", "English", "Translated"));

    viewModel->onTranslationMode(TranslationMode::ENGLISH);
    EXPECT_EQ(state().translationMode, TranslationMode::ENGLISH);
    // Switching the mode changes which text is shown and leaves the request itself alone.
    EXPECT_EQ(state().pendingTask, request);
}

// The same values remain on screen when an id is not found, so they must be harmless: no dialog
// open, no action offered, no error shown.
TEST(PendingTaskStateTest, DefaultStateHoldsTheSampleRequest) {
    const PendingTaskState s;
    EXPECT_TRUE(s.loadingTranslation);
    EXPECT_EQ(s.pendingTask.id, "fake");
    EXPECT_EQ(s.translationMode, TranslationMode::STAFF);
    EXPECT_EQ(s.staffTranslatedSummary, "");
    EXPECT_THAT(s.locations, IsEmpty());
    EXPECT_FALSE(s.showDeleteAlert || s.showLoadingAlert || s.shouldGoBack || s.canRepeatAction ||
                 s.processingRepeatAction || s.processingAcknowledge || s.processingSpecialAction ||
                 s.showLocationAlert || s.showConfirmSendRequestAlert);
    EXPECT_EQ(s.errorAlert, std::nullopt);
    EXPECT_EQ(s.successAlertMsg, std::nullopt);
    EXPECT_EQ(s.specialActionTitle, std::nullopt);
    EXPECT_EQ(s.staffTranslatedOrderableItemsText, std::nullopt);
}

// The segment labels and the delivery follow-up's title read the same in every locale; "English" is the
// language's own name.
class PendingTaskLocaleTest : public PendingTaskViewModelTest,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(PendingTaskLocaleTest, FixedLabelsAreTheSameInEveryLocale) {
    // Real string resources replace the fixture's key-printing table, since this test is about the
    // actual wording in each locale.
    const resources::Resources table{resources::locateResourceRoot(), GetParam()};
    // Must be set before create(), which builds the labels from these strings.
    strings = &table;
    create("p-1", {guestRequest("p-1", PendingTaskType::PickUpRequest)});
    EXPECT_THAT(state().detail.translationModeLabels, ElementsAre("Staff", "English", "Translated"));
    EXPECT_EQ(state().specialActionTitle, "Deliver to entrance");
    EXPECT_EQ(state().detail.confirmActionText, "Deliver to entrance");
    // The view model uses the table local to this test, so it is destroyed before the table is.
    viewModel.reset();
}

// The locale names contain characters that GoogleTest rejects in test names, so only the first two
// letters are used: "en", "es", "zh". A second locale of one language would clash.
INSTANTIATE_TEST_SUITE_P(Locales, PendingTaskLocaleTest,
                         ::testing::Values("en_US.UTF-8", "es_ES.UTF-8", "zh_CN.UTF-8"),
                         [](const auto& info) { return std::string(info.param).substr(0, 2); });

}  // namespace
}  // namespace tallyvane::pending_tasks::testing
