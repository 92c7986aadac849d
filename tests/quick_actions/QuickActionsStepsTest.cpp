/*
 * Takes tiles through their dialogs and compares the task the server receives with a table of
 * expected values, then checks single dialog rules such as filters, highlights, titles and
 * discarded inputs. A row of stepCases() holds a tile, the answers to give, the dialogs expected
 * in order and the fields of the resulting task. One test body serves all rows: give() turns an
 * answer into the matching view model call, and openDialog() reduces the state's flags to one
 * dialog. Locations, routes and the link are prepared before create(), and settle() follows a step
 * before the state is read.
 */
#include "QuickActionsFixture.h"

#include "core/models/Labels.h"
#include "core/models/LocationHelpers.h"

#include <gtest/gtest.h>

#include <variant>

namespace tallyvane::views::quick_actions::testing {
namespace {

using models::CustomerInfo;
using models::RouteExtras;
using models::TimeToWait;
using T = QuickActionType;

// The saving alert has no value here, so openDialog() takes no notice of it.
enum class Dialog { Location, Route, RouteExtras, StandbyTime, CustomerInfo, ManualInput, Confirm };

// The one dialog the state shows, or none when there is not exactly one.
std::optional<Dialog> openDialog(const QuickActionsState& s) {
    // Every flag is looked at instead of stopping at the first one set, so that two dialogs open
    // at once are noticed.
    std::vector<Dialog> open;
    if (s.showLocationAlert) open.push_back(Dialog::Location);
    if (s.showSelectRouteAlert) open.push_back(Dialog::Route);
    if (s.showRouteExtrasAlert) open.push_back(Dialog::RouteExtras);
    if (s.showStandbyTimeAlert) open.push_back(Dialog::StandbyTime);
    if (s.showCustomerInfoAlert) open.push_back(Dialog::CustomerInfo);
    if (s.showKeyboardInputAlert) open.push_back(Dialog::ManualInput);
    if (s.showConfirmSendRequestAlert) open.push_back(Dialog::Confirm);
    // None open and several open give the same result. A test that needs all of them closed has to
    // look at the flags as well.
    if (open.size() != 1) return std::nullopt;
    return open.front();
}

// Gives typed text a type of its own among the answers, so that std::visit can pick the call by
// type alone.
struct Text {
    std::string text;
};
using Answer = std::variant<Location, models::Route, RouteExtras, TimeToWait, CustomerInfo, Text>;

// The location types matter more than the names: they decide whether a delivery asks for the
// customer, and which intent a standby turns into.
const Location kTable = place("Table 5", LocationType::TABLE);
const Location kFront = place("Front", LocationType::FRONT);
const Location kEntrance = place("Door", LocationType::ENTRANCE);
const Location kHome = place("Home", LocationType::DEFAULT);
const Location kSink = place("Sink", LocationType::CLEANING);
const models::Route kLoop{.routeName = "Loop", .pointList = {{1.0, 2.0}}};
const RouteExtras kTwice{.type = models::RouteRepeatType::Repeat, .repeatTimes = 2};

// The optional name lets a row pass a blank one. The seat row builds its answer and its
// expectation with this same function, because the whole struct is compared.
CustomerInfo guest(std::optional<std::string> name) {
    return {.requestType = models::CustomerInfoType::DineIn, .name = std::move(name), .count = 2};
}

// Dereferences without a check, so the helper's task must have a location. The rows use it for the
// default, entrance and cleaning tasks.
const Location& placeholder(const models::RobotTask& task) {
    return *task.location;
}

// Rows fill this struct by position, so the order of the fields matters. Trailing fields that a
// row leaves out are empty and are checked as empty, not skipped.
struct StepCase {
    const char* name;
    T tile;
    // Given in order, one for each dialog before the confirmation.
    std::vector<Answer> answers;
    // Noted after the tap and after each answer, so the list is one longer than answers: a tile
    // that needs no input still shows Confirm.
    std::vector<Dialog> dialogs;
    ActionIntent intent;
    std::optional<Location> location;
    std::optional<std::string> routeName;
    // The wait as it is sent, in seconds: FiveMin becomes 300.
    std::optional<std::int64_t> standbySeconds;
    std::optional<RouteExtras> routeExtras;
    std::optional<std::string> staffMessage;
    // The delivery's customer name; none also when the task carries no delivery arguments.
    std::optional<std::optional<std::string>> deliveryName;
    std::optional<models::CallCustomerArgs> callCustomerArgs;
};

const auto& helpers() {
    return models::LocationHelpers::instance();
}

// The standby tile changes its intent with the place: STANDBY at a table, DEFAULT_LOCATION at
// Home, GREET_CUSTOMER at Front and CLEANING_LOCATION at Sink, where no time is asked and none is
// sent. The kiosk tile keeps KIOSK even at Front. A delivery asks for the customer only at a front
// or an entrance: kTable goes straight to Confirm with no name, while kFront answered with Ada
// sends Ada.
std::vector<StepCase> stepCases() {
    using D = Dialog;
    // Blank text counts as none, and blank includes the ideographic space U+3000 and the no-break
    // space U+00A0. Other text is not trimmed, so "Water please " keeps its last space. In the
    // seat row the chosen table travels in callCustomerArgs, while the task's own location is the
    // entrance. Empty braces hold the place of skipped fields: the delivery rows need four between
    // the location and the delivery name.
    return {
        {"GoToDefault",
         T::GO_TO_DEFAULT,
         {},
         {D::Confirm},
         ActionIntent::DEFAULT_LOCATION,
         placeholder(helpers().defaultLocationTask)},
        {"EntranceAndStandby",
         T::GO_TO_ENTRANCE_AND_STANDBY,
         {TimeToWait::FiveMin},
         {D::StandbyTime, D::Confirm},
         ActionIntent::GREET_CUSTOMER,
         placeholder(helpers().entranceLocationTask),
         {},
         300},
        {"SeatCustomerAtEntrance",
         T::GO_TO_ENTRANCE_TO_SEAT_CUSTOMER,
         {guest("Ada"), kTable},
         {D::CustomerInfo, D::Location, D::Confirm},
         ActionIntent::CALL_CUSTOMER,
         placeholder(helpers().entranceLocationTask),
         {},
         {},
         {},
         {},
         {},
         models::CallCustomerArgs{.customerInfo = guest("Ada"), .seatLocation = kTable}},
        {"ShowSeat",
         T::SHOW_CUSTOMER_SEAT,
         {kTable},
         {D::Location, D::Confirm},
         ActionIntent::SEAT_CUSTOMER,
         kTable},
        {"TakeOrder",
         T::GO_TO_TABLE_TO_TAKE_ORDER,
         {kTable},
         {D::Location, D::Confirm},
         ActionIntent::TAKE_ORDER,
         kTable},
        {"CheckCustomer",
         T::GO_TO_TABLE_TO_CHECK_CUSTOMER,
         {kTable},
         {D::Location, D::Confirm},
         ActionIntent::CHECK_ON_CUSTOMER,
         kTable},
        {"MessageKeptAsTyped",
         T::GO_TO_TABLE_WITH_MESSAGE,
         {Text{"Water please "}, kTable},
         {D::ManualInput, D::Location, D::Confirm},
         ActionIntent::MESSAGE_FROM_STAFF,
         kTable,
         {},
         {},
         {},
         "Water please "},
        {"BlankMessageSendsNone",
         T::GO_TO_TABLE_WITH_MESSAGE,
         {Text{" \t\u3000\u00A0"}, kTable},
         {D::ManualInput, D::Location, D::Confirm},
         ActionIntent::MESSAGE_FROM_STAFF,
         kTable},
        {"DeliverToTable",
         T::GO_TO_LOCATION_TO_DELIVER,
         {kTable},
         {D::Location, D::Confirm},
         ActionIntent::DELIVER,
         kTable,
         {},
         {},
         {},
         {},
         std::optional<std::string>()},
        {"DeliverToFrontAsksForTheCustomer",
         T::GO_TO_LOCATION_TO_DELIVER,
         {kFront, guest("Ada")},
         {D::Location, D::CustomerInfo, D::Confirm},
         ActionIntent::DELIVER,
         kFront,
         {},
         {},
         {},
         {},
         std::optional<std::string>("Ada")},
        {"DeliverToEntranceWithBlankName",
         T::GO_TO_LOCATION_TO_DELIVER,
         {kEntrance, guest("\u00A0 ")},
         {D::Location, D::CustomerInfo, D::Confirm},
         ActionIntent::DELIVER,
         kEntrance,
         {},
         {},
         {},
         {},
         std::optional<std::string>()},
        {"Cleanup",
         T::GO_TO_LOCATION_TO_CLEANUP,
         {kTable},
         {D::Location, D::Confirm},
         ActionIntent::CLEANUP,
         kTable},
        {"CleaningLocation",
         T::GO_TO_CLEANING_LOCATION,
         {},
         {D::Confirm},
         ActionIntent::CLEANING_LOCATION,
         placeholder(helpers().cleaningLocationTask)},
        {"StandbyAtTable",
         T::GO_TO_LOCATION_AND_STANDBY,
         {kTable, TimeToWait::TenMin},
         {D::Location, D::StandbyTime, D::Confirm},
         ActionIntent::STANDBY,
         kTable,
         {},
         600},
        {"StandbyAtDefaultBecomesDefaultLocation",
         T::GO_TO_LOCATION_AND_STANDBY,
         {kHome, TimeToWait::OneMin},
         {D::Location, D::StandbyTime, D::Confirm},
         ActionIntent::DEFAULT_LOCATION,
         kHome,
         {},
         60},
        {"StandbyAtFrontBecomesGreeting",
         T::GO_TO_LOCATION_AND_STANDBY,
         {kFront, TimeToWait::OneMin},
         {D::Location, D::StandbyTime, D::Confirm},
         ActionIntent::GREET_CUSTOMER,
         kFront,
         {},
         60},
        {"StandbyAtCleaningAsksNoTime",
         T::GO_TO_LOCATION_AND_STANDBY,
         {kSink},
         {D::Location, D::Confirm},
         ActionIntent::CLEANING_LOCATION,
         kSink},
        {"Route",
         T::ROUTE,
         {kLoop, kTwice},
         {D::Route, D::RouteExtras, D::Confirm},
         ActionIntent::ROUTE,
         {},
         "Loop",
         {},
         kTwice},
        {"Kiosk",
         T::KIOSK,
         {kFront, TimeToWait::FiveMin},
         {D::Location, D::StandbyTime, D::Confirm},
         ActionIntent::KIOSK,
         kFront,
         {},
         300},
    };
}

class QuickActionStepsTest : public QuickActionsFixture, public ::testing::WithParamInterface<StepCase> {
protected:
    // The order matters: an answer may open the next dialog, and dismissing afterwards would close
    // that one too.
    void give(const Answer& answer) {
        // A dialog's button closes the dialogs first, then answers.
        viewModel->dismissAlerts();
        std::visit(
            [this](const auto& value) {
                using V = std::decay_t<decltype(value)>;
                // The last branch takes whatever the others do not. A new kind of answer needs a
                // branch of its own here, since the last one compiles only for a type with a text
                // member.
                if constexpr (std::is_same_v<V, Location>)
                    viewModel->onLocationSelected(value);
                else if constexpr (std::is_same_v<V, models::Route>)
                    viewModel->onRouteSelected(value);
                else if constexpr (std::is_same_v<V, RouteExtras>)
                    viewModel->onRouteExtrasSubmitted(value);
                else if constexpr (std::is_same_v<V, TimeToWait>)
                    viewModel->onStandbyTimeConfirmed(value);
                else if constexpr (std::is_same_v<V, CustomerInfo>)
                    viewModel->onCustomerInfoSubmitted(value);
                else
                    viewModel->onTextSubmitted(value.text);
            },
            answer);
        // Lets the answer take effect before the caller looks for the next dialog.
        settle();
    }
};

TEST_P(QuickActionStepsTest, TapDialogsAndTheTaskTheServerReceives) {
    const StepCase& c = GetParam();
    // The seat tile is disabled without an entrance, so kEntrance must be listed for its row.
    // Other places, such as kFront or kSink, are given as answers without being listed, since
    // onLocationSelected() receives the location itself.
    haveLocations({kEntrance, kTable});
    utilityService.locked([&] {
        utilityService.routes = {kLoop};
        return 0;
    });
    connect();
    create();

    std::vector<Dialog> dialogs;
    viewModel->onQuickActionClicked(c.tile);
    settle();
    // A step that shows no dialog, or more than one, adds nothing, and the comparison below then
    // fails on the shorter list.
    if (auto open = openDialog(current())) dialogs.push_back(*open);
    for (const Answer& answer : c.answers) {
        give(answer);
        if (auto open = openDialog(current())) dialogs.push_back(*open);
    }
    EXPECT_EQ(dialogs, c.dialogs);
    // Every row ends at the confirmation, and the intent there is the same whichever dialogs came
    // before.
    EXPECT_EQ(viewModel->currentIntent(), QuickActionsViewModel::CurrentIntent::ShowPriority);

    confirmAndWait();
    EXPECT_EQ(current().errorAlert, std::nullopt);
    EXPECT_EQ(current().successAlertMsg, "<task_accepted_by:Robo>");
    const auto sent = robotActionsSent();
    // Guards the access to sent[0], and shows that one confirmation makes one message.
    ASSERT_EQ(sent.size(), 1U);
    // The message names no robot; the name in the success text comes from the reply.
    EXPECT_EQ(sent[0].robotId, std::nullopt);
    ASSERT_TRUE(sent[0].runRobotActionRequest);
    const auto& request = *sent[0].runRobotActionRequest;
    // All three languages carry the same text. The outer parentheses keep the macro from splitting
    // the braced list at its commas.
    EXPECT_EQ(request.summary, (models::Translation{"<staff_submitted_task>", "<staff_submitted_task>",
                                                    "<staff_submitted_task>"}));
    EXPECT_EQ(request.context, "<staff_submitted_task>");
    EXPECT_EQ(request.when.delayMinutes, 0);
    // The screen was opened without a request, so there is no id to pass on.
    EXPECT_EQ(request.pendingTaskId, std::nullopt);
    EXPECT_TRUE(request.canPrint);

    const auto& task = request.robotTask;
    EXPECT_EQ(task.actionIntent, c.intent);
    EXPECT_EQ(task.location, c.location);
    // Routes are compared by name only; a task without a route counts as having no name.
    EXPECT_EQ(task.route ? std::optional(task.route->routeName) : std::nullopt, c.routeName);
    EXPECT_EQ(task.standbyTimeToWait, c.standbySeconds);
    EXPECT_EQ(task.routeExtras, c.routeExtras);
    EXPECT_EQ(task.staffMessage, c.staffMessage);
    EXPECT_EQ(task.callCustomerArgs, c.callCustomerArgs);
    // Two levels of optional: the outer one says that delivery arguments must be present, the
    // inner one is the name. The table row sets the outer and leaves the inner empty, so it
    // expects arguments without a name.
    if (c.deliveryName) {
        ASSERT_TRUE(task.deliverItemArgs);
        EXPECT_EQ(task.deliverItemArgs->customerName, *c.deliveryName);
        EXPECT_TRUE(task.deliverItemArgs->selectedTrays.empty());
        EXPECT_EQ(task.deliverItemArgs->pickupLocation, std::nullopt);
    } else {
        // The other tiles must not send delivery arguments at all, not even empty ones.
        EXPECT_EQ(task.deliverItemArgs, std::nullopt);
    }
    // A context is only taken from a pending request, and there is none here.
    EXPECT_EQ(task.context, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Tiles, QuickActionStepsTest, ::testing::ValuesIn(stepCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class QuickActionDialogsTest : public QuickActionsFixture {};

// Holds only the parts of the filter that differ between intents; the test expects the remaining
// flags to be off for every row.
struct FilterCase {
    const char* name;
    T tile;
    bool tablesOnly;
    std::vector<LocationType> excluded;
};

class LocationFilterTest : public QuickActionsFixture, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(LocationFilterTest, TheLocationDialogAsksForTheIntentsPlaces) {
    const FilterCase& c = GetParam();
    haveLocations({kTable, kFront, kSink});
    create();
    viewModel->onQuickActionClicked(c.tile);
    settle();
    ASSERT_TRUE(current().showLocationAlert);
    // The filter is read back from the service, so this checks what was asked for and not what
    // came back.
    const auto filter = utilityService.filterAsked();
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->tablesOnly, c.tablesOnly);
    EXPECT_FALSE(filter->nonTablesOnly || filter->entranceOnly || filter->cleanupOnly || filter->chargeOnly);
    EXPECT_EQ(filter->excludedLocationTypes, c.excluded);
    EXPECT_TRUE(filter->excludedLocations.empty());
    // The front and the sink are expected even in the row that asks for tables only: the view
    // model shows the service's answer as it is and does not filter again.
    EXPECT_EQ(current().locations, (std::vector<Location>{kTable, kFront, kSink}));
    EXPECT_EQ(current().locationAlertTitle, "<location>");
    EXPECT_TRUE(current().highlightLocations.empty());
}

// Standby excludes nothing, which keeps cleaning places on offer; choosing one turns the task into
// CLEANING_LOCATION. Taking an order combines tablesOnly with an excluded type, so the two are not
// alternatives.
INSTANTIATE_TEST_SUITE_P(
    Intents, LocationFilterTest,
    ::testing::Values(
        FilterCase{
            "Deliver", T::GO_TO_LOCATION_TO_DELIVER, false, {LocationType::CLEANING, LocationType::CHARGE}},
        FilterCase{"Standby", T::GO_TO_LOCATION_AND_STANDBY, false, {}},
        FilterCase{"TakeOrderTablesOnly", T::GO_TO_TABLE_TO_TAKE_ORDER, true, {LocationType::CHARGE}},
        FilterCase{"Kiosk", T::KIOSK, false, {LocationType::CLEANING, LocationType::CHARGE}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuickActionDialogsTest, TheRequestsLocationIsHighlighted) {
    models::PendingTask request;
    request.type = models::PendingTaskType::GenericRequest;
    // No locations are set up in this test, so the highlight has to come from the request itself.
    request.customerRequest.locationRequestShouldBeSentTo = kTable;
    appState.pendingTasks.setValue({request});
    create(request.id);
    EXPECT_EQ(current().initialSelectedFilter, QuickActionFilter::Table);
    viewModel->onQuickActionClicked(T::SHOW_CUSTOMER_SEAT);
    settle();
    EXPECT_EQ(current().highlightLocations, std::vector<Location>{kTable});
}

TEST_F(QuickActionDialogsTest, PickupAndDeliverAsksForTheBuilderWithoutAnIntent) {
    create();
    int requests = 0;
    utility::CoroutineScope collecting(io.get_executor(), "collector");
    collecting.launch([this, &requests]() -> utility::Awaitable<void> {
        auto taking = viewModel->goToCreatePickupView().collect([&requests](std::monostate) { ++requests; });
        co_await std::move(taking);
    });
    // Lets the collector start listening before the tap that it has to count.
    settle();
    // Sets an intent first; otherwise the check for an empty one would pass even if the second
    // tile left an old intent in place.
    viewModel->onQuickActionClicked(T::GO_TO_LOCATION_TO_DELIVER);
    viewModel->onQuickActionClicked(T::PICKUP_AND_DELIVER);
    settle();
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(current().taskActionIntent, std::nullopt);
    // The collector refers to requests, so it is ended while that variable is still in scope.
    collecting.cancel();
    settle();
}

TEST_F(QuickActionDialogsTest, ATapDiscardsTheInputsOfAnUnfinishedAction) {
    connect();
    create();
    // Leaves a message and a table behind without confirming them.
    viewModel->onQuickActionClicked(T::GO_TO_TABLE_WITH_MESSAGE);
    viewModel->onTextSubmitted("Old message");
    viewModel->onLocationSelected(kTable);
    settle();
    viewModel->onQuickActionClicked(T::ROUTE);
    viewModel->onRouteSelected(kLoop);
    viewModel->onRouteExtrasSubmitted(kTwice);
    settle();
    confirmAndWait();
    const auto sent = robotActionsSent();
    ASSERT_EQ(sent.size(), 1U);
    const auto& task = sent[0].runRobotActionRequest->robotTask;
    // The tap on the route tile must clear these. A leftover table would otherwise travel along
    // with the route.
    EXPECT_EQ(task.location, std::nullopt);
    EXPECT_EQ(task.staffMessage, std::nullopt);
    EXPECT_EQ(task.actionIntent, ActionIntent::ROUTE);
}

TEST_F(QuickActionDialogsTest, TheSeatTileDoesNothingWhileDisabled) {
    // No locations are set up, so no entrance is known and the tile starts disabled.
    create();
    ASSERT_TRUE(tile(T::GO_TO_ENTRANCE_TO_SEAT_CUSTOMER));
    ASSERT_FALSE(tile(T::GO_TO_ENTRANCE_TO_SEAT_CUSTOMER)->enabled);
    viewModel->onQuickActionClicked(T::GO_TO_ENTRANCE_TO_SEAT_CUSTOMER);
    settle();
    // The view model itself refuses the tap, so the rule does not depend on the screen blocking
    // it.
    EXPECT_EQ(current().taskActionIntent, std::nullopt);
    EXPECT_FALSE(current().showCustomerInfoAlert);
}

TEST_F(QuickActionDialogsTest, ManualInputIsRequiredAndTitledForTheMessageTile) {
    create();
    viewModel->onQuickActionClicked(T::GO_TO_TABLE_WITH_MESSAGE);
    settle();
    EXPECT_TRUE(current().showKeyboardInputAlert);
    EXPECT_TRUE(current().isManualInputRequired);
    EXPECT_EQ(current().manualInputAlertTitle, "<message>");
    EXPECT_EQ(viewModel->currentIntent(), QuickActionsViewModel::CurrentIntent::ShowManualInput);
    // Typing is written back to the prefill as it happens, without being submitted, so half a
    // message is kept in the state.
    viewModel->onManualInputTextChanged("Half typed");
    EXPECT_EQ(current().initialManualInputAlertText, "Half typed");
}

TEST_F(QuickActionDialogsTest, TheConfirmationNamesTheIntent) {
    create();
    viewModel->onQuickActionClicked(T::GO_TO_DEFAULT);
    settle();
    EXPECT_TRUE(current().showConfirmSendRequestAlert);
    tallyvane::testing::TestStringTable strings;
    // The expected name comes from the same description function, so a change of wording does not
    // break the test.
    EXPECT_EQ(current().confirmItemName, models::getDescription(ActionIntent::DEFAULT_LOCATION, strings));
}

TEST_F(QuickActionDialogsTest, DismissAlertsClosesEveryDialogAndKeepsTheRest) {
    create();
    viewModel->onQuickActionClicked(T::ROUTE);
    viewModel->onRouteSelected(kLoop);
    // A route asks for neither a time nor a customer. Giving these answers anyway takes the state
    // beyond the usual steps before everything is dismissed.
    viewModel->onStandbyTimeConfirmed(TimeToWait::FiveSec);
    viewModel->onCustomerInfoSubmitted(guest("Ada"));
    settle();
    viewModel->dismissAlerts();
    const auto s = current();
    EXPECT_EQ(openDialog(s), std::nullopt);
    // openDialog() also returns nothing when several dialogs are open, so these flags are checked
    // one by one.
    EXPECT_FALSE(s.showLocationAlert || s.showSelectRouteAlert || s.showRouteExtrasAlert ||
                 s.showStandbyTimeAlert || s.showConfirmSendRequestAlert || s.showSavingAlert);
    // The intent must survive, because a dialog's button dismisses before it answers; clearing it
    // here would lose the task halfway.
    EXPECT_EQ(s.taskActionIntent, ActionIntent::ROUTE);
}

}  // namespace
}  // namespace tallyvane::views::quick_actions::testing
