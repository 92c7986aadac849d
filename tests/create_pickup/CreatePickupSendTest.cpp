/*
 * Checks what the builder's view model sends to the fake robot server and how its state moves
 * through a send, without any window. A test connects if it needs the link, creates the view
 * model, fills in the errand and sends it; then it compares the recorded robot actions with the
 * current state, the states seen on the way and the shared store of pending requests. A request
 * that prefills the builder has to be pending before the view model is created. Texts appear as
 * markers in angle brackets because `create` is called here without resources.
 */
#include "CreatePickupFixture.h"

#include <gtest/gtest.h>

namespace tallyvane::views::create_pickup::testing {
namespace {

const Location kKitchen = place("Kitchen", LocationType::OTHER);

class CreatePickupSendTest : public CreatePickupFixture {
protected:
    // A guest request whose robot task names the pickup and two deliveries.
    static models::PendingTask request() {
        models::PendingTask task;
        task.id = "pending-7";
        task.type = models::PendingTaskType::PickUpRequest;
        // Expected again as the context of the robot task that is sent for this request.
        task.customerRequest.context = "Table 5 wants cutlery";
        models::RobotTask current;
        current.location = kKitchen;
        current.actionIntent = models::ActionIntent::PICKUP_DELIVER;
        current.pickupDeliverArgs = models::PickupDeliverArgs{
            .deliveries = {delivery(1, "Table 5", "Fork"), delivery(2, "Table 6", "Spoon")}};
        task.currentTask = current;
        return task;
    }

    // A complete errand: the pickup and one delivery with a place and items.
    void fillIn() {
        pickPickup(kKitchen);
        // Replaces the whole list, the builder's blank first delivery included, so exactly one
        // delivery is sent.
        viewModel->onPickupDeliverItemArgs(
            models::PickupDeliverArgs{.deliveries = {delivery(1, "Table 1", "Tea")}});
        // Guards the precondition of the tests that send afterwards: a refusal there can't come
        // from an incomplete form.
        ASSERT_TRUE(viewModel->isConfirmEnabled());
    }
};

// A builder opened without a request id must leave the id and the context unset, not send them as
// empty texts.
TEST_F(CreatePickupSendTest, AFreeSendCarriesNeitherRequestIdNorContextAndDismissingGoesBack) {
    connect();
    create();
    fillIn();
    sendAndWait();

    const auto sent = robotActionsSent();
    // The size is asserted first because the lines below index the list and keep a reference into
    // it.
    ASSERT_EQ(sent.size(), 1U);
    ASSERT_TRUE(sent[0].runRobotActionRequest);
    const auto& request = *sent[0].runRobotActionRequest;
    EXPECT_EQ(request.pendingTaskId, std::nullopt);
    EXPECT_EQ(request.robotTask.context, std::nullopt);
    EXPECT_EQ(request.robotTask.actionIntent, models::ActionIntent::PICKUP_DELIVER);
    EXPECT_EQ(request.robotTask.location, kKitchen);
    EXPECT_EQ(request.robotTask.route, std::nullopt);
    ASSERT_TRUE(request.robotTask.pickupDeliverArgs);
    EXPECT_EQ(request.robotTask.pickupDeliverArgs->deliveries,
              std::vector<Delivery>{delivery(1, "Table 1", "Tea")});
    // The same marker is expected for customer, staff and English, and again as the plain context.
    const models::Translation summary{"<staff_submitted_task>", "<staff_submitted_task>",
                                      "<staff_submitted_task>"};
    EXPECT_EQ(request.summary, summary);
    EXPECT_EQ(request.context, "<staff_submitted_task>");
    EXPECT_EQ(request.when.delayMinutes, 0);
    EXPECT_TRUE(request.canPrint);

    auto s = current();
    EXPECT_EQ(s.successAlertMsg, "<task_accepted_by:Robo>");
    EXPECT_FALSE(s.confirmationLoading);
    // Success clears the pickup, so the next errand needs one to be chosen again.
    EXPECT_EQ(s.pickupLocation, std::nullopt);

    viewModel->onSuccessDismiss();
    s = current();
    EXPECT_EQ(s.successAlertMsg, std::nullopt);
    EXPECT_TRUE(s.shouldGoBack);
    EXPECT_FALSE(s.goToPendingTasksView);
}

TEST_F(CreatePickupSendTest, ASendForARequestCarriesItsIdAndContextAndRemovesIt) {
    const auto pending = request();
    requestIsPending(pending);
    connect();
    create(pending.id);
    resume();
    // Resuming starts the poll with one fetch; the later counts are measured against it.
    ASSERT_EQ(fetchStarts.load(), 1);
    // Prefilled from the request's robot task.
    EXPECT_EQ(current().pickupLocation, kKitchen);
    EXPECT_EQ(current().pickupDeliverArgs, *pending.currentTask->pickupDeliverArgs);

    sendAndWait();
    const auto sent = robotActionsSent();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].runRobotActionRequest->pendingTaskId, "pending-7");
    EXPECT_EQ(sent[0].runRobotActionRequest->robotTask.context, "Table 5 wants cutlery");

    const auto s = current();
    EXPECT_EQ(s.successAlertMsg, "<task_accepted_by:Robo>");
    EXPECT_EQ(s.pickupLocation, std::nullopt);
    // Only the pickup is cleared by the success; the deliveries stay as they were prefilled.
    EXPECT_EQ(s.pickupDeliverArgs, *pending.currentTask->pickupDeliverArgs);
    EXPECT_TRUE(appState.pendingTasks.value().empty());
    EXPECT_EQ(viewModel->pendingTask(), std::nullopt);
    // No state showed the success while the request was still listed in the store as this builder's.
    for (const auto& state : seen) EXPECT_FALSE(state.successAlertMsg && state.pickupLocation);

    // The poll stopped for the send stays stopped, and the deleted request does not send the builder back.
    advance(3000ms);
    EXPECT_EQ(fetchStarts.load(), 1);
    EXPECT_FALSE(current().shouldGoBack);

    viewModel->onSuccessDismiss();
    EXPECT_TRUE(current().shouldGoBack);
    EXPECT_FALSE(current().goToPendingTasksView);
}

// White space is cut from both ends on the way out, so "  Iced water \n" is sent as "Iced water".
// A no-break space counts as white space too.
TEST_F(CreatePickupSendTest, TextsAreTrimmedInTheRequestOnly) {
    connect();
    create();
    pickPickup(kKitchen);
    Delivery typed = delivery(1, "Table 1", "  Iced water \n");
    // Made different from the other two forms, so the test shows that each form is trimmed by
    // itself and not copied from one of them.
    typed.items.translateForCustomer = "\u00a0Agua ";
    typed.customerName = "  Ann Lee\t";
    Delivery nameless = delivery(2, "Table 2", " Fork");
    viewModel->onPickupDeliverItemArgs(models::PickupDeliverArgs{.deliveries = {typed, nameless}});
    sendAndWait();

    const auto sent = robotActionsSent();
    ASSERT_EQ(sent.size(), 1U);
    const auto& deliveries = sent[0].runRobotActionRequest->robotTask.pickupDeliverArgs->deliveries;
    ASSERT_EQ(deliveries.size(), 2U);
    EXPECT_EQ(deliveries[0].items, (models::Translation{"Agua", "Iced water", "Iced water"}));
    EXPECT_EQ(deliveries[0].customerName, "Ann Lee");
    EXPECT_EQ(deliveries[1].items.translateForStaff, "Fork");
    // A delivery without a name stays without one; trimming must not turn it into an empty text.
    EXPECT_EQ(deliveries[1].customerName, std::nullopt);
    EXPECT_EQ(deliveries[1].trayIndex, 2);
    // The fields keep what was typed.
    EXPECT_EQ(current().pickupDeliverArgs.deliveries, (std::vector<Delivery>{typed, nameless}));
}

TEST_F(CreatePickupSendTest, AReplyWithoutPayloadShowsAnErrorAndPollsAgain) {
    const auto pending = request();
    requestIsPending(pending);
    connect();
    create(pending.id);
    resume();
    ASSERT_EQ(fetchStarts.load(), 1);
    // The reply carries the asked id and the right type, so it is matched to the send, but it
    // holds no result. That has to count as a failure, not as an acceptance.
    answerRobotActionsWith([](const ZorvClientMessage& asked) {
        return ZorvServerMessage{.id = asked.id, .type = ZorvServerMessageType::RunRobotActionResponse};
    });

    sendAndWait();
    const auto s = current();
    EXPECT_EQ(s.errorAlert, "<response_is_null>");
    EXPECT_FALSE(s.confirmationLoading);
    EXPECT_EQ(s.successAlertMsg, std::nullopt);
    // A failed send must leave the request both in the view model and in the store, so that it can
    // be sent again.
    EXPECT_EQ(viewModel->pendingTask(), pending);
    EXPECT_EQ(appState.pendingTasks.value(), std::vector<models::PendingTask>{pending});
    EXPECT_TRUE(m_log.has(utility::LogLevel::ERROR, "<response_is_null>"));
    // The poll is stopped for the send and taken up again after the failure, which takes the count
    // from 1 to 2.
    EXPECT_EQ(fetchStarts.load(), 2);

    // A retry sends the whole errand again, under a fresh message id.
    answerRobotActionsWith(acceptedByRobo);
    viewModel->onDismissAlerts();
    viewModel->onRetry();
    // `onRetry` has already started the send, so the test only waits for its outcome here.
    ASSERT_TRUE(runUntil([this] { return current().successAlertMsg.has_value(); }));
    const auto sent = robotActionsSent();
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_NE(sent[0].id, sent[1].id);
}

// The delivery is complete, so the missing pickup alone causes the refusal.
TEST_F(CreatePickupSendTest, ASendWithoutPickupIsRefusedWithoutSending) {
    connect();
    create();
    viewModel->onPickupDeliverItemArgs(
        models::PickupDeliverArgs{.deliveries = {delivery(1, "Table 1", "Tea")}});
    viewModel->sendRequest();
    settle();
    EXPECT_EQ(current().errorAlert, "taskLocation is null");
    // The refusal comes before the loading state is entered, so the page does not flash a spinner
    // for a send that was not made.
    for (const auto& state : seen) EXPECT_FALSE(state.confirmationLoading);
    EXPECT_TRUE(robotActionsSent().empty());
}

TEST_F(CreatePickupSendTest, ADoubleTapSendsOnce) {
    connect();
    create();
    fillIn();
    viewModel->sendRequest();
    // Nothing is awaited between the call and this check: loading is already on when `sendRequest`
    // returns, and the second tap and the retry must find the send under way.
    EXPECT_TRUE(current().confirmationLoading);
    viewModel->sendRequest();
    viewModel->onRetry();
    ASSERT_TRUE(runUntil([this] { return current().successAlertMsg.has_value(); }));
    // Any second send would have reached the server before the first reply came back.
    EXPECT_EQ(robotActionsSent().size(), 1U);

    // Once the send is over, the next one goes out.
    viewModel->onSuccessDismiss();
    // The success cleared the pickup, while the delivery is still there, so this alone completes
    // the errand again.
    pickPickup(kKitchen);
    viewModel->sendRequest();
    ASSERT_TRUE(runUntil([this] { return robotActionsSent().size() == 2; }));
}

// `connect` is left out on purpose: the form can be filled in without a link, and only the send
// fails.
TEST_F(CreatePickupSendTest, ALinkThatIsDownShowsTheClientsError) {
    create();
    fillIn();
    sendAndWait();
    const auto s = current();
    // Asserted before the text is read through the optional. The wording belongs to the client, so
    // only its presence is checked.
    ASSERT_TRUE(s.errorAlert);
    EXPECT_FALSE(s.errorAlert->empty());
    EXPECT_FALSE(s.confirmationLoading);
    EXPECT_TRUE(robotActionsSent().empty());
}

}  // namespace
}  // namespace tallyvane::views::create_pickup::testing
