/*
 * Checks what a confirmed task leads to: refused inputs, error replies, success, and when a retry
 * may send again. Tests choose a tile and a table, confirm, and compare current() with the
 * messages listed by robotActionsSent(). Where a pending request matters, it is put into both the
 * app state and the server before create(), and resume() then starts the poll that fetchStarts
 * counts. The tests also hold the view model to its order of steps, such as removing the request
 * before the success text appears.
 */
#include "QuickActionsFixture.h"

#include "core/models/LocationHelpers.h"

#include <gtest/gtest.h>

namespace tallyvane::views::quick_actions::testing {
namespace {

using T = QuickActionType;

const Location kTable = place("Table 5", LocationType::TABLE);

class QuickActionSendTest : public QuickActionsFixture {
protected:
    // A guest request the screen was opened for; the server lists it too.
    models::PendingTask request() {
        models::PendingTask task;
        // A fixed id, so the accepted send can be checked to carry it as pendingTaskId.
        task.id = "pending-7";
        task.type = models::PendingTaskType::DineInRequest;
        task.customerRequest.context = "Table 5 wants water";
        return task;
    }

    // The tile comes first because a tap discards earlier inputs. Afterwards the task is complete
    // but not yet confirmed.
    void prepareTakeOrder() {
        viewModel->onQuickActionClicked(T::GO_TO_TABLE_TO_TAKE_ORDER);
        viewModel->onLocationSelected(kTable);
        settle();
    }
};

// The reply is built from the client's message so that it can repeat that message's id. The text
// in shown is expected both in the error dialog and in the log.
struct ReplyCase {
    const char* name;
    std::function<ZorvServerMessage(const ZorvClientMessage&)> reply;
    std::string shown;
};

class QuickActionReplyTest : public QuickActionSendTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(QuickActionReplyTest, AReplyWithoutARobotShowsAnErrorAndKeepsTheRequest) {
    const auto pending = request();
    appState.pendingTasks.setValue({pending});
    serverHolds({pending});
    connect();
    create(pending.id);
    resume();
    // The poll started by resume() is the baseline; the restart after the failed send makes it 2.
    ASSERT_EQ(fetchStarts.load(), 1);
    answerRobotActionsWith(GetParam().reply);
    prepareTakeOrder();

    confirmAndWait();
    const auto s = current();
    EXPECT_EQ(s.errorAlert, GetParam().shown);
    EXPECT_EQ(s.successAlertMsg, std::nullopt);
    EXPECT_FALSE(s.showSavingAlert);
    // A failed send must leave the request in the view state and in the app state, so the user can
    // try again for it.
    EXPECT_EQ(s.pendingTask, pending);
    EXPECT_EQ(appState.pendingTasks.value(), std::vector<models::PendingTask>{pending});
    EXPECT_TRUE(m_log.has(utility::LogLevel::ERROR, GetParam().shown));
    // The poll stopped for the send starts again while the request is still shown.
    EXPECT_EQ(fetchStarts.load(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, QuickActionReplyTest,
    ::testing::Values(ReplyCase{"NoPayload",
                                [](const ZorvClientMessage& asked) {
                                    // The response has the expected type but no payload, which
                                    // must count as an error and not as an accepted task.
                                    return ZorvServerMessage{
                                        .id = asked.id,
                                        .type = ZorvServerMessageType::RunRobotActionResponse};
                                },
                                "<response_is_null>"},
                      ReplyCase{"FailedWithText",
                                [](const ZorvClientMessage& asked) {
                                    // The server's own text is shown unchanged.
                                    return ZorvServerMessage{.id = asked.id,
                                                             .type = ZorvServerMessageType::Failed,
                                                             .failedResponse = "No robot free"};
                                },
                                "No robot free"}),
    [](const auto& info) { return std::string(info.param.name); });

// prepare() leaves the view model one input short, and error is the text of the check that stops
// it.
struct CheckCase {
    const char* name;
    std::function<void(QuickActionsViewModel&)> prepare;
    std::string error;
};

class QuickActionCheckTest : public QuickActionSendTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(QuickActionCheckTest, IncompleteInputsAreRefusedWithoutSending) {
    // The link is up, so a refusal can only come from the input check.
    connect();
    create();
    GetParam().prepare(*viewModel);
    settle();
    viewModel->onConfirmSendRequest();
    settle();
    EXPECT_EQ(current().errorAlert, GetParam().error);
    EXPECT_FALSE(current().showSavingAlert);
    // A retry meets the same check until a tile supplies what is missing.
    viewModel->dismissAlerts();
    viewModel->onRetry();
    settle();
    EXPECT_EQ(current().errorAlert, GetParam().error);
    // Covers both the confirmation and the retry: neither may get past the check.
    EXPECT_TRUE(robotActionsSent().empty());
}

// The checks have an order: with no tile tapped, intent and place are both missing, yet only the
// intent is reported. Tapping the tile moves the error on to the missing place.
INSTANTIATE_TEST_SUITE_P(
    Checks, QuickActionCheckTest,
    ::testing::Values(CheckCase{"NoIntent", [](QuickActionsViewModel&) {}, "taskRole is null"},
                      CheckCase{"NoLocationOrRoute",
                                [](QuickActionsViewModel& vm) {
                                    vm.onQuickActionClicked(T::GO_TO_TABLE_TO_TAKE_ORDER);
                                },
                                "taskLocation or taskRoute is null"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuickActionSendTest, AnAcceptedSendForARequestRemovesItAndShowsTheRobot) {
    const auto pending = request();
    appState.pendingTasks.setValue({pending});
    serverHolds({pending});
    connect();
    create(pending.id);
    resume();
    ASSERT_EQ(fetchStarts.load(), 1);
    prepareTakeOrder();

    confirmAndWait();
    const auto s = current();
    EXPECT_EQ(s.successAlertMsg, "<task_accepted_by:Robo>");
    EXPECT_EQ(s.errorAlert, std::nullopt);
    EXPECT_FALSE(s.showSavingAlert);
    EXPECT_EQ(s.pendingTask, std::nullopt);
    EXPECT_TRUE(appState.pendingTasks.value().empty());
    // The request was gone from the state before the success text came.
    auto success = std::find_if(seen.begin(), seen.end(), [](const auto& v) { return v.successAlertMsg; });
    // This is the first recorded state whose optional success text holds a value; the assertion
    // guards the dereference below.
    ASSERT_NE(success, seen.end());
    // If the request were removed after the text was set, this state would still show it.
    EXPECT_EQ(success->pendingTask, std::nullopt);
    // Prefills follow the request away.
    EXPECT_EQ(s.initialCustomerInfo, std::nullopt);
    EXPECT_EQ(s.initialManualInputAlertText, std::nullopt);

    const auto sent = robotActionsSent();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].runRobotActionRequest->pendingTaskId, "pending-7");
    // The context comes from the request's customerRequest; without a request the task carries
    // none.
    EXPECT_EQ(sent[0].runRobotActionRequest->robotTask.context, "Table 5 wants water");

    // The poll stopped for the send stays stopped, and the screen does not leave for the request.
    advance(3000ms);
    EXPECT_EQ(fetchStarts.load(), 1);
    // A request that vanishes from the list normally makes the screen leave within 1000 ms. One
    // removed by the screen's own send must not, or the success dialog would be lost.
    EXPECT_FALSE(current().shouldGoBack);

    viewModel->onSuccessDismiss();
    EXPECT_EQ(current().successAlertMsg, std::nullopt);
    EXPECT_FALSE(current().goToPendingTasksView);
}

TEST_F(QuickActionSendTest, ALinkThatIsDownShowsTheClientsError) {
    create();
    prepareTakeOrder();
    confirmAndWait();
    const auto s = current();
    ASSERT_TRUE(s.errorAlert);
    // The wording belongs to the client, so only the presence of a text is checked.
    EXPECT_FALSE(s.errorAlert->empty());
    EXPECT_FALSE(s.showSavingAlert);
    EXPECT_TRUE(robotActionsSent().empty());
    // No request is shown, so no poll is started.
    EXPECT_EQ(fetchStarts.load(), 0);
}

TEST_F(QuickActionSendTest, ASecondConfirmOrRetryWhileSendingSendsNothing) {
    connect();
    create();
    prepareTakeOrder();
    // The three calls follow each other without settle(), so the last two arrive while the first
    // send is still under way.
    viewModel->onConfirmSendRequest();
    viewModel->onConfirmSendRequest();
    viewModel->onRetry();
    EXPECT_TRUE(current().showSavingAlert);
    ASSERT_TRUE(runUntil([this] { return current().successAlertMsg.has_value(); }));
    // Any second send would have reached the server before the first reply came back.
    EXPECT_EQ(robotActionsSent().size(), 1U);

    // Once the send is over, the next confirmation sends again.
    viewModel->onConfirmSendRequest();
    // No tile is tapped again, so the inputs must also survive a successful send.
    ASSERT_TRUE(runUntil([this] { return robotActionsSent().size() == 2; }));
}

TEST_F(QuickActionSendTest, ARetryAfterAnErrorSendsAgainWithAFreshMessageId) {
    connect();
    create();
    answerRobotActionsWith([](const ZorvClientMessage& asked) {
        return ZorvServerMessage{
            .id = asked.id, .type = ZorvServerMessageType::Failed, .failedResponse = "Busy"};
    });
    prepareTakeOrder();
    confirmAndWait();
    ASSERT_EQ(current().errorAlert, "Busy");
    EXPECT_TRUE(current().retryAvailable);

    // The new reply has to be in place before the retry goes out.
    answerRobotActionsWith(acceptedByRobo);
    viewModel->dismissAlerts();
    // Dismissing the error closes the dialog but keeps the inputs, so the retry can rebuild the
    // same task without another tap.
    viewModel->onRetry();
    ASSERT_TRUE(runUntil([this] { return current().successAlertMsg.has_value(); }));
    const auto sent = robotActionsSent();
    ASSERT_EQ(sent.size(), 2U);
    // Replies repeat the id of the message they answer, so a reused id would leave the two sends
    // impossible to tell apart.
    EXPECT_NE(sent[0].id, sent[1].id);
    EXPECT_EQ(sent[0].runRobotActionRequest->robotTask.location,
              sent[1].runRobotActionRequest->robotTask.location);
    EXPECT_EQ(sent[1].runRobotActionRequest->robotTask.actionIntent, ActionIntent::TAKE_ORDER);
}

TEST_F(QuickActionSendTest, AFailedSaveAfterASendOffersNoRetryAndARetrySendsNothing) {
    connect();
    create();
    prepareTakeOrder();
    confirmAndWait();
    // A finished send leaves complete inputs behind, which is exactly what a wrongly allowed retry
    // would send again.
    ASSERT_TRUE(current().successAlertMsg);
    viewModel->onSuccessDismiss();

    viewModel->startEdit();
    auto tiles = current().quickActionItems;
    // Swapping two tiles gives the save a list that differs from the current one.
    std::swap(tiles[0], tiles[1]);
    viewModel->onListUpdated(tiles);
    utilityService.failSaves = true;
    viewModel->saveEdit();
    settle();
    ASSERT_EQ(current().errorAlert, "Could not save the user settings");
    // Save errors and send errors share errorAlert; retryAvailable is what tells them apart.
    EXPECT_FALSE(current().retryAvailable);

    // The error dialog closes before it reports a retry.
    viewModel->dismissAlerts();
    viewModel->onRetry();
    settle();
    EXPECT_FALSE(current().showSavingAlert) << "the send that went before is not sent again";
    EXPECT_EQ(current().successAlertMsg, std::nullopt);
    EXPECT_EQ(robotActionsSent().size(), 1U);
    // A failed save leaves edit mode on, so the user can save again or go on changing the tiles.
    EXPECT_TRUE(current().editing);
}

}  // namespace
}  // namespace tallyvane::views::quick_actions::testing
