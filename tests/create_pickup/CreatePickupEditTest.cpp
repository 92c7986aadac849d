/*
 * Drives the pickup builder's view model through the edits a user makes: adding and deleting
 * deliveries, picking places, and watching whether the errand may be sent. A test fills the state
 * store or the fake server first, then calls create(), acts on the view model and reads the state
 * back with current(). Results that come from the server need runUntil(), while work on the main
 * loop needs just settle() or advance(). Rules that need no view model, the numbering after a
 * removal and the confirm check, are also called directly.
 */
#include "CreatePickupFixture.h"

#include "core/views/create_pickup/TrayNumbers.h"

#include <gtest/gtest.h>

namespace tallyvane::views::create_pickup::testing {
namespace {

using Mode = CreatePickupViewLocationAlertMode;

// Keeps the order of the list, so comparing the result checks the positions as well as the
// numbers.
std::vector<std::int32_t> traysOf(const CreatePickupState& state) {
    std::vector<std::int32_t> trays;
    for (const auto& d : state.pickupDeliverArgs.deliveries) trays.push_back(d.trayIndex);
    return trays;
}
std::vector<std::string> placesOf(const CreatePickupState& state) {
    std::vector<std::string> names;
    for (const auto& d : state.pickupDeliverArgs.deliveries) names.push_back(d.deliveryLocation.name);
    return names;
}
std::vector<std::string> namesOf(const std::vector<Location>& locations) {
    std::vector<std::string> names;
    for (const auto& l : locations) names.push_back(l.name);
    return names;
}

// Adds a shortcut for filling the list to the shared fixture; create() has to run first, as it
// makes the view model.
class CreatePickupEditTest : public CreatePickupFixture {
protected:
    // Deliveries with these tray numbers, each going to "T" and its number.
    void haveTrays(const std::vector<std::int32_t>& trays) {
        std::vector<Delivery> deliveries;
        for (auto tray : trays) deliveries.push_back(delivery(tray, "T" + std::to_string(tray), "Tea"));
        // Replaces the whole list, so the blank delivery the builder starts with is gone
        // afterwards.
        viewModel->onPickupDeliverItemArgs(models::PickupDeliverArgs{.deliveries = deliveries});
    }
};

// ---- Tray numbers ----

struct TrayCase {
    const char* name;
    std::vector<std::int32_t> before;
    // A position to delete, or none to add a delivery.
    std::optional<std::int32_t> deleted;
    std::vector<std::int32_t> after;
    // The places of the deliveries that stay, in order (an added delivery has none).
    std::vector<std::string> places;
};
void PrintTo(const TrayCase& c, std::ostream* out) {
    *out << c.name;
}

// Takes the parameter through WithParamInterface because the fixture already brings a GoogleTest
// base; TestWithParam would add a second one.
class CreatePickupTrayTest : public CreatePickupEditTest, public ::testing::WithParamInterface<TrayCase> {};

TEST_P(CreatePickupTrayTest, EveryTrayNumberStaysDistinct) {
    create();
    haveTrays(GetParam().before);
    if (GetParam().deleted) {
        // Selects the position and raises the alert; the delivery stays in the list until
        // onConfirmDelete().
        viewModel->onDelete(*GetParam().deleted);
        EXPECT_TRUE(current().showDeleteAlert);
        // The alert is dismissed before the confirmation, so dismissing must keep the selected
        // position, or the confirmation would find nothing to delete.
        viewModel->onDismissAlerts();
        viewModel->onConfirmDelete();
    } else {
        viewModel->onAddDelivery();
    }
    EXPECT_EQ(traysOf(current()), GetParam().after);
    EXPECT_EQ(placesOf(current()), GetParam().places);
}

// Deliveries before the removed position keep their numbers and the later ones are numbered again:
// 1, 3, 7 without its middle becomes 1, 2. An added delivery goes last with the lowest free
// number, so 2 is followed by 1. Adding does not stop at three: 1, 2, 3 gets a 4.
INSTANTIATE_TEST_SUITE_P(
    Trays, CreatePickupTrayTest,
    ::testing::Values(TrayCase{"DeleteFirstOfOneTwoThree", {1, 2, 3}, 0, {1, 2}, {"T2", "T3"}},
                      TrayCase{"DeleteMiddleOfOneThreeSeven", {1, 3, 7}, 1, {1, 2}, {"T1", "T7"}},
                      TrayCase{"DeleteLastOfOneTwoThree", {1, 2, 3}, 2, {1, 2}, {"T1", "T2"}},
                      TrayCase{"DeleteMiddleOfTwoOneThree", {2, 1, 3}, 1, {2, 1}, {"T2", "T3"}},
                      TrayCase{"DeleteTheOnlyOne", {1}, 0, {}, {}},
                      TrayCase{"AddToPrefilledTwo", {2}, std::nullopt, {2, 1}, {"T2", ""}},
                      TrayCase{"AddToOneTwo", {1, 2}, std::nullopt, {1, 2, 3}, {"T1", "T2", ""}},
                      TrayCase{
                          "AddBeyondTheTrays", {1, 2, 3}, std::nullopt, {1, 2, 3, 4}, {"T1", "T2", "T3", ""}},
                      TrayCase{"AddToAnEmptyList", {}, std::nullopt, {1}, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

// Removes the 9 from 3, 9, 5, 8. The 5 moves to the second place and gets 2. The 8 moves to the
// third, where 3 would fit, but the first delivery holds it, so it gets the free 1.
TEST(TrayNumbersTest, ARemovalNeverRepeatsANumberHeldEarlier) {
    // Renumbering from the removed position alone would give 3, 2, 3.
    std::vector<Delivery> deliveries{delivery(3), delivery(9), delivery(5), delivery(8)};
    std::vector<std::int32_t> trays;
    for (const auto& d : removeDelivery(deliveries, 1)) trays.push_back(d.trayIndex);
    EXPECT_EQ(trays, (std::vector<std::int32_t>{3, 2, 1}));
}

TEST_F(CreatePickupEditTest, DeletingWithoutOrOutsideASelectionChangesNothing) {
    create();
    // The collector has to be running before the errors occur, for the toasts to end up in
    // `toasts`.
    collectToasts();
    haveTrays({1, 2});
    // No position has been selected yet, so the confirmation is ignored without a message.
    viewModel->onConfirmDelete();
    EXPECT_EQ(traysOf(current()), (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(toasts.empty());

    viewModel->onDelete(5);
    viewModel->onConfirmDelete();
    // The toast is delivered by a coroutine on the main loop, which must run before `toasts` is
    // read.
    settle();
    EXPECT_EQ(traysOf(current()), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(toasts, std::vector<std::string>{"Index 5 out of bounds for length 2"});
    // The user and the log get the same text.
    EXPECT_TRUE(m_log.has(utility::LogLevel::ERROR, "Index 5 out of bounds for length 2"));
}

// ---- The location picker ----

const std::vector<Location> kVenue{place("Table 1"),
                                   place("Bar", LocationType::FRONT),
                                   place("Kitchen", LocationType::OTHER),
                                   place("Dish room", LocationType::CLEANING),
                                   place("Dock", LocationType::CHARGE),
                                   place("Door", LocationType::ENTRANCE)};

struct PickerCase {
    const char* name;
    Mode mode;
    // Picked before the picker under test is opened; empty for a builder without a pickup.
    std::optional<Location> pickup;
    // Names in the order of kVenue, since the picker keeps the order of the venue.
    std::vector<std::string> offered;
};
void PrintTo(const PickerCase& c, std::ostream* out) {
    *out << c.name;
}

class CreatePickupPickerTest : public CreatePickupEditTest,
                               public ::testing::WithParamInterface<PickerCase> {};

TEST_P(CreatePickupPickerTest, OffersOnlyWhatTheSlotTakes) {
    venueHas(kVenue);
    connect();
    create();
    if (GetParam().pickup) {
        pickPickup(*GetParam().pickup);
        // pickPickup() opens the picker once and so starts a load. Waiting for it keeps its answer
        // from filling the list after the second opening, and makes sure there is something for
        // that opening to clear.
        ASSERT_TRUE(runUntil([this] { return !current().locations.empty(); }));
    }
    // Position 0 is the blank delivery that a new builder holds. The pickup slot has no position.
    const std::optional<std::int32_t> index =
        GetParam().mode == Mode::DELIVERY_LOCATION ? std::optional<std::int32_t>(0) : std::nullopt;
    viewModel->showLocationAlert(GetParam().mode, index);
    EXPECT_TRUE(current().showLocationAlert);
    EXPECT_EQ(current().selectedDeliveryIndex, index);
    // The picker opens empty and fills once the locations are there.
    EXPECT_TRUE(current().locations.empty());
    // The locations arrive from the client's own threads, so settling once would not be enough.
    ASSERT_TRUE(runUntil([this] { return !current().locations.empty(); }));
    EXPECT_EQ(namesOf(current().locations), GetParam().offered);
    // No request is attached, so there are no deliveries to mark.
    EXPECT_TRUE(current().highlightLocations.empty());
}

// Cleaning and charging places are left out of both slots, and tables out of the pickup slot as
// well. A pickup already chosen is not offered again in either slot: with "Kitchen" picked, the
// pickup slot is left with "Bar" and "Door".
INSTANTIATE_TEST_SUITE_P(
    Picker, CreatePickupPickerTest,
    ::testing::Values(
        PickerCase{"PickupSlot", Mode::PICKUP_LOCATION, std::nullopt, {"Bar", "Kitchen", "Door"}},
        PickerCase{"PickupSlotWithAPickup", Mode::PICKUP_LOCATION, kVenue[2], {"Bar", "Door"}},
        PickerCase{
            "DeliverySlot", Mode::DELIVERY_LOCATION, std::nullopt, {"Table 1", "Bar", "Kitchen", "Door"}},
        PickerCase{
            "DeliverySlotWithAPickup", Mode::DELIVERY_LOCATION, kVenue[1], {"Table 1", "Kitchen", "Door"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CreatePickupEditTest, ThePickerMarksTheDeliveriesOfTheRequestServed) {
    models::PendingTask pending;
    pending.id = "pending-3";
    models::RobotTask task;
    task.pickupDeliverArgs =
        models::PickupDeliverArgs{.deliveries = {delivery(1, "Table 5"), delivery(2, "Table 6")}};
    pending.currentTask = task;
    // Stored before create(), so that the builder can find the request by its id.
    appState.pendingTasks.setValue({pending});
    create(pending.id);
    viewModel->showLocationAlert(Mode::PICKUP_LOCATION, std::nullopt);
    // Checked at once, without waiting for an answer: the marks come from the request's own task,
    // not from the server's locations.
    EXPECT_EQ(current().highlightLocations, (std::vector<Location>{delivery(1, "Table 5").deliveryLocation,
                                                                   delivery(2, "Table 6").deliveryLocation}));
}

TEST_F(CreatePickupEditTest, APickedPickupKeepsThePickerFlagAndADeliveryPlaceClosesIt) {
    create();
    haveTrays({1, 2});
    viewModel->showLocationAlert(Mode::PICKUP_LOCATION, std::nullopt);
    viewModel->onLocationSelected(kVenue[1]);
    EXPECT_EQ(current().pickupLocation, kVenue[1]);
    // Choosing a pickup does not lower the flag; pickPickup() in the fixture dismisses the picker
    // itself for that reason.
    EXPECT_TRUE(current().showLocationAlert);

    viewModel->showLocationAlert(Mode::DELIVERY_LOCATION, 1);
    viewModel->onLocationSelected(kVenue[0]);
    auto s = current();
    EXPECT_FALSE(s.showLocationAlert);
    // The position stays selected after the picker has closed.
    EXPECT_EQ(s.selectedDeliveryIndex, 1);
    // Only the second delivery's place changes. Its tray number and its items, checked below, must
    // survive the choice.
    EXPECT_EQ(placesOf(s), (std::vector<std::string>{"T1", "Table 1"}));
    EXPECT_EQ(traysOf(s), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(s.pickupDeliverArgs.deliveries[1].items.translateForStaff, "Tea");

    viewModel->onClearPickupLocation();
    EXPECT_EQ(current().pickupLocation, std::nullopt);
}

TEST_F(CreatePickupEditTest, ADeliveryPlaceWithoutAnIndexChangesNothing) {
    create();
    viewModel->showLocationAlert(Mode::DELIVERY_LOCATION, std::nullopt);
    // Taken after the picker has opened, so the comparison also requires that the ignored choice
    // leaves it open.
    const auto before = current();
    viewModel->onLocationSelected(kVenue[0]);
    EXPECT_EQ(current(), before);
}

// ---- Whether the errand may be sent ----

struct ConfirmCase {
    const char* name;
    std::optional<Location> pickup;
    std::vector<Delivery> deliveries;
    bool enabled;
};
void PrintTo(const ConfirmCase& c, std::ostream* out) {
    *out << c.name;
}

// Needs no fixture: the state is put together by hand and isConfirmable() judges it alone.
class CreatePickupConfirmTest : public ::testing::TestWithParam<ConfirmCase> {};

// Changes the texts meant for the guest and the English one, and leaves the staff text as it was,
// so a row can show that these do not count.
Delivery withGuestTexts(Delivery d, std::string customerText, std::optional<std::string> name) {
    d.items.translateForCustomer = std::move(customerText);
    d.items.translateToEnglish = "";
    d.customerName = std::move(name);
    return d;
}

TEST_P(CreatePickupConfirmTest, FollowsThePickupAndEveryDeliverysPlaceAndStaffText) {
    CreatePickupState state;
    state.pickupLocation = GetParam().pickup;
    state.pickupDeliverArgs.deliveries = GetParam().deliveries;
    EXPECT_EQ(isConfirmable(state), GetParam().enabled);
}

// Sending needs a pickup, at least one delivery, and a place name and staff text in every
// delivery. Text made up of white space counts as blank, including the no-break and ideographic
// spaces in BlankStaffText. One incomplete delivery is enough to block the errand, as
// BlankPlaceName shows with its second one.
INSTANTIATE_TEST_SUITE_P(
    Confirm, CreatePickupConfirmTest,
    ::testing::Values(
        ConfirmCase{"Fresh", std::nullopt, {blankDelivery(1)}, false},
        ConfirmCase{"Complete", kVenue[2], {delivery(1, "Table 1", "Tea"), delivery(2, "Bar", "Fork")}, true},
        ConfirmCase{"NoPickup", std::nullopt, {delivery(1, "Table 1", "Tea")}, false},
        ConfirmCase{"NoDeliveries", kVenue[2], {}, false},
        ConfirmCase{
            "BlankPlaceName", kVenue[2], {delivery(1, "Table 1", "Tea"), delivery(2, " \t", "Fork")}, false},
        ConfirmCase{"PlaceholderPlace", kVenue[2], {delivery(1, "", "Tea")}, false},
        ConfirmCase{"BlankStaffText", kVenue[2], {delivery(1, "Table 1", "\u00a0\u3000")}, false},
        ConfirmCase{"GuestTextsAndNameIrrelevant",
                    kVenue[2],
                    {withGuestTexts(delivery(1, "Table 1", "Tea"), "", std::nullopt),
                     withGuestTexts(delivery(2, "Bar", "Fork"), "  ", " ")},
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CreatePickupEditTest, TheStateCarriesWhetherTheErrandMayBeSent) {
    create();
    EXPECT_FALSE(current().isConfirmEnabled);
    // The state field and the view model's own method are both checked, since they have to agree.
    EXPECT_FALSE(viewModel->isConfirmEnabled());
    viewModel->showLocationAlert(Mode::PICKUP_LOCATION, std::nullopt);
    viewModel->onLocationSelected(kVenue[2]);
    // haveTrays() gives the delivery a place, "T1", and the staff text "Tea", so together with the
    // pickup the errand is complete.
    haveTrays({1});
    EXPECT_TRUE(current().isConfirmEnabled);
    // The new delivery has neither place nor text and blocks sending until it is deleted again at
    // position 1.
    viewModel->onAddDelivery();
    EXPECT_FALSE(current().isConfirmEnabled);
    viewModel->onDelete(1);
    viewModel->onConfirmDelete();
    EXPECT_TRUE(viewModel->isConfirmEnabled());
}

// ---- The request served, and the one-second check ----

TEST_F(CreatePickupEditTest, AFreeBuilderStartsBlankPollsNothingAndNeverLeavesByItself) {
    // An id that is not in the store acts like no id at all.
    create("no-such-request");
    const CreatePickupState fresh;
    // Compares the entire state with a default one, so a field changed during start-up fails here.
    EXPECT_EQ(current(), fresh);
    EXPECT_EQ(current().pickupDeliverArgs.deliveries, std::vector<Delivery>{blankDelivery(1)});
    resume();
    // Long enough for three one-second checks to come round.
    advance(3000ms);
    EXPECT_EQ(fetchStarts.load(), 0);
    EXPECT_FALSE(current().shouldGoBack);
}

TEST_F(CreatePickupEditTest, ARequestWithoutATaskLeavesTheBlankDelivery) {
    models::PendingTask pending;
    pending.id = "pending-4";
    appState.pendingTasks.setValue({pending});
    create(pending.id);
    EXPECT_EQ(current().pickupLocation, std::nullopt);
    EXPECT_EQ(current().pickupDeliverArgs.deliveries, std::vector<Delivery>{blankDelivery(1)});
    // The request stays attached although it has no task to fill the deliveries from.
    EXPECT_EQ(viewModel->pendingTask(), pending);
}

TEST_F(CreatePickupEditTest, ARequestThatLeavesTheListSendsTheBuilderBackAtTheNextTick) {
    models::PendingTask pending;
    pending.id = "pending-5";
    // Listed in both places, since a poll replaces the store's list with the server's and would
    // otherwise drop the request too early.
    requestIsPending(pending);
    connect();
    create(pending.id);
    resume();
    // The first poll starts with onResume() itself, before the clock has moved.
    ASSERT_EQ(fetchStarts.load(), 1);
    advance(1000ms);
    // One check has passed with the request still listed, so the builder stays open.
    EXPECT_FALSE(current().shouldGoBack);
    // A poll still on its way would put the old list back after the request leaves it.
    ASSERT_TRUE(runUntil([this] { return fetchEnds.load() == fetchStarts.load(); }));

    // The server's list is emptied before the store's, so that a poll started at the next tick
    // cannot bring the request back.
    serverHolds({});
    appState.deletePendingTask(pending.id);
    advance(1000ms);
    EXPECT_TRUE(current().shouldGoBack);
    // Losing the request leads back, not to the list of pending tasks; the two flags mean
    // different ways out.
    EXPECT_FALSE(current().goToPendingTasksView);
}

TEST_F(CreatePickupEditTest, DismissingTheSuccessOfAnAttachedRequestOpensTheList) {
    models::PendingTask pending;
    pending.id = "pending-6";
    appState.pendingTasks.setValue({pending});
    create(pending.id);
    // No errand is sent first: where the dismissal leads depends on the attached request, not on
    // an earlier answer.
    viewModel->onSuccessDismiss();
    EXPECT_TRUE(current().goToPendingTasksView);
    EXPECT_FALSE(current().shouldGoBack);
}

}  // namespace
}  // namespace tallyvane::views::create_pickup::testing
