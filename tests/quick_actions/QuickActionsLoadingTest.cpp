/*
 * Checks when the quick actions view model loads locations and routes, what its first state takes
 * from a pending request, and how it reacts when that request disappears. A test arranges the app
 * state, the utility service and the connection, builds the view model with create(), and moves it
 * along with resume(), advance() and settle(). Results are read from current(), the load counters
 * and the log. Tests of the first state put the request into appState before create(), because
 * they read the state straight afterwards. Two parameterised suites cover the starting filter and
 * the dialog prefills.
 */
#include "QuickActionsFixture.h"

#include "core/printing_text/ReceiptText.h"

#include <gtest/gtest.h>

namespace tallyvane::views::quick_actions::testing {
namespace {

using T = QuickActionType;

// GoogleTest builds a new fixture object for each test, so counters and failure settings do not
// carry over from one test to the next.
class QuickActionLoadingTest : public QuickActionsFixture {};

TEST_F(QuickActionLoadingTest, ResumedWhileConnectingLoadsOnceConnected) {
    create();
    resume();
    advance(500ms);
    // Resuming alone must not reach the service: with no link the loader only waits.
    EXPECT_EQ(utilityService.locationLoads.load(), 0);

    // The client announces CONNECTING, then CONNECTED: the waiting loader is replaced by a new one.
    connect();
    // Routes are fetched after locations, so one route load means the location load is already
    // counted.
    ASSERT_TRUE(runUntil([this] { return utilityService.routeLoads.load() == 1; }));
    EXPECT_EQ(utilityService.locationLoads.load(), 1);
    // A loader that was not cancelled would find the link usable at its next look.
    advance(1000ms);
    // 1000 ms is ten times the 100 ms within which the cellular test sees a waiting loader look
    // again, so a leftover loader would have raised a counter to 2.
    EXPECT_EQ(utilityService.locationLoads.load(), 1);
    EXPECT_EQ(utilityService.routeLoads.load(), 1);
}

// A connected link is not enough to load; the network type has to suit as well.
TEST_F(QuickActionLoadingTest, ACellularConnectionNeverLoads) {
    appState.networkConnection.setValue(tallyvane::app::NetworkConnection::CELLULAR);
    connect();
    create();
    resume();
    advance(3000ms);
    EXPECT_EQ(utilityService.locationLoads.load(), 0);
    EXPECT_EQ(utilityService.routeLoads.load(), 0);

    // The same link over Wi-Fi loads at the next look.
    appState.networkConnection.setValue(tallyvane::app::NetworkConnection::WIFI);
    // No new resume() or connect() is needed: the loader is still waiting and notices the changed
    // network type by itself.
    advance(100ms);
    EXPECT_EQ(utilityService.locationLoads.load(), 1);
}

TEST_F(QuickActionLoadingTest, FailuresAreRetriedEveryTwoSecondsUntilOneLoadSucceeds) {
    // Three failures followed by a success give three logged errors but four location loads.
    utilityService.failLocationLoads = 3;
    connect();
    create();
    resume();
    const std::string error = "Error fetchInitialData";
    // The first attempt runs on resume() itself, before any time has passed.
    EXPECT_EQ(logCount(error), 1U);
    // 1950 ms and then 50 ms bracket the delay: nothing new just before 2000 ms, a second attempt
    // exactly at it. The attempts fall at 0, 2000, 4000 and 6000 ms.
    advance(1950ms);
    EXPECT_EQ(logCount(error), 1U);
    advance(50ms);
    EXPECT_EQ(logCount(error), 2U);
    advance(2000ms);
    EXPECT_EQ(logCount(error), 3U);
    // A failed location load ends the attempt, so routes are not asked for until locations have
    // arrived.
    EXPECT_EQ(utilityService.routeLoads.load(), 0);
    advance(2000ms);
    EXPECT_EQ(utilityService.locationLoads.load(), 4);
    EXPECT_EQ(utilityService.routeLoads.load(), 1);
    // One success ends the loading.
    advance(6000ms);
    // Three more retry periods fit into those 6000 ms, so unchanged counts show that the loop has
    // ended and is not merely waiting.
    EXPECT_EQ(logCount(error), 3U);
    EXPECT_EQ(utilityService.locationLoads.load(), 4);
    EXPECT_EQ(utilityService.routeLoads.load(), 1);
}

TEST_F(QuickActionLoadingTest, PausingDuringTheBackOffStopsTheRetries) {
    // Far more failures than the test can use up, so only the pause can end the retries.
    utilityService.failLocationLoads = 100;
    connect();
    create();
    resume();
    // Stops halfway through the 2000 ms delay, while the next attempt is still pending.
    advance(1000ms);
    ASSERT_EQ(utilityService.locationLoads.load(), 1);
    pause();
    advance(6000ms);
    // Without the pause, attempts at 2000, 4000 and 6000 ms would have brought this count to 4.
    EXPECT_EQ(utilityService.locationLoads.load(), 1);
    EXPECT_EQ(logCount("Error fetchInitialData"), 1U);
}

// Neither connect() nor resume() is called, so the tile has to follow the cached locations alone.
TEST_F(QuickActionLoadingTest, AnEntranceInTheCacheEnablesTheSeatTileWithinOnePass) {
    haveLocations({place("Table 5", LocationType::TABLE)});
    create();
    ASSERT_TRUE(tile(T::GO_TO_ENTRANCE_TO_SEAT_CUSTOMER));
    EXPECT_FALSE(tile(T::GO_TO_ENTRANCE_TO_SEAT_CUSTOMER)->enabled);
    EXPECT_FALSE(current().canGoToEntrance);

    // Nothing is called on the view model after this change; it must find the entrance by itself
    // within the next 1000 ms.
    haveLocations({place("Table 5", LocationType::TABLE), place("Door", LocationType::ENTRANCE)});
    advance(1000ms);
    EXPECT_TRUE(current().canGoToEntrance);
    EXPECT_TRUE(tile(T::GO_TO_ENTRANCE_TO_SEAT_CUSTOMER)->enabled);
}

TEST(QuickActionsStateTest, TheFirstStateBeforeAnyWork) {
    auto viewModelState = QuickActionsState{};
    EXPECT_EQ(viewModelState.initialSelectedFilter, QuickActionFilter::All);
    EXPECT_EQ(viewModelState.locationAlertTitle, "");
    EXPECT_EQ(viewModelState.manualInputAlertTitle, "");
    EXPECT_TRUE(viewModelState.locations.empty() && viewModelState.routes.empty() &&
                viewModelState.quickActionItems.empty() && viewModelState.highlightLocations.empty());
    // Equality has to take highlightLocations into account: a copy that differs only there must
    // compare unequal.
    auto other = viewModelState;
    other.highlightLocations = {place("Table 5", LocationType::TABLE)};
    EXPECT_NE(other, viewModelState);
}

TEST_F(QuickActionLoadingTest, RefreshLoadsAndCompletesOnTheMainLoop) {
    create();
    int completed = 0;
    // There is no connect() or resume() in this test, so a refresh loads without waiting for the
    // link as the resumed loader does.
    viewModel->onRefresh([&completed] { ++completed; });
    settle();
    // settle() does not run the callback; it is left to the main loop, which gets its turn in
    // advance().
    EXPECT_EQ(completed, 0);
    advance(10ms);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(utilityService.locationLoads.load(), 1);
    EXPECT_EQ(utilityService.routeLoads.load(), 1);

    // A failed refresh must still call back, or its caller would wait for good. The count
    // therefore goes from 1 to 2 although the load failed.
    utilityService.failLocationLoads = 1;
    viewModel->onRefresh([&completed] { ++completed; });
    settle();
    advance(10ms);
    EXPECT_EQ(completed, 2);
    EXPECT_TRUE(m_log.has(utility::LogLevel::ERROR, "locations unavailable"));
}

// The name becomes part of the test name, so it must be unique in the table and free of spaces.
struct FilterByTypeCase {
    const char* name;
    models::PendingTaskType type;
    QuickActionFilter expected;
};

class StartingFilterTest : public QuickActionsFixture,
                           public ::testing::WithParamInterface<FilterByTypeCase> {};

TEST_P(StartingFilterTest, TheRequestsTypeChoosesTheFirstFilter) {
    models::PendingTask request;
    request.type = GetParam().type;
    appState.pendingTasks.setValue({request});
    // The id only has to match the entry in the list, so the one a default request carries will
    // do.
    create(request.id);
    EXPECT_EQ(current().pendingTask, request);
    // Read with no time advanced, so the filter must already be right when create() returns.
    EXPECT_EQ(current().initialSelectedFilter, GetParam().expected);
}

// Four pickup, delivery and takeout types start on Delivery, and the two about guests on Entrance.
// StuckAtLocation gets All, the same filter as a screen without a request.
INSTANTIATE_TEST_SUITE_P(
    Types, StartingFilterTest,
    ::testing::Values(
        FilterByTypeCase{"MissedPickup", models::PendingTaskType::MissedPickup, QuickActionFilter::Delivery},
        FilterByTypeCase{"MissedDelivery", models::PendingTaskType::MissedDelivery,
                         QuickActionFilter::Delivery},
        FilterByTypeCase{"PickUpRequest", models::PendingTaskType::PickUpRequest,
                         QuickActionFilter::Delivery},
        FilterByTypeCase{"OrderTakeout", models::PendingTaskType::OrderTakeoutRequest,
                         QuickActionFilter::Delivery},
        FilterByTypeCase{"MissedCustomerCall", models::PendingTaskType::MissedCustomerCall,
                         QuickActionFilter::Entrance},
        FilterByTypeCase{"DineIn", models::PendingTaskType::DineInRequest, QuickActionFilter::Entrance},
        FilterByTypeCase{"Generic", models::PendingTaskType::GenericRequest, QuickActionFilter::Table},
        FilterByTypeCase{"StuckAtLocation", models::PendingTaskType::StuckAtLocation,
                         QuickActionFilter::All}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuickActionLoadingTest, AnUnknownRequestIdActsAsThePlainTab) {
    connect();
    create("no-such-request");
    resume();
    EXPECT_EQ(current().pendingTask, std::nullopt);
    EXPECT_EQ(current().initialSelectedFilter, QuickActionFilter::All);
    advance(2000ms);
    // Polling belongs to a shown request, so an id that matches nothing starts none even when
    // connected and resumed.
    EXPECT_EQ(fetchStarts.load(), 0);
    // A request that was never found differs from one that vanished; only the second makes the
    // screen leave.
    EXPECT_FALSE(current().shouldGoBack);
}

TEST_F(QuickActionLoadingTest, TheScreenLeavesWhenItsRequestIsHandledElsewhere) {
    models::PendingTask request;
    request.type = models::PendingTaskType::DineInRequest;
    appState.pendingTasks.setValue({request});
    create(request.id);
    resume();
    // While the request stays listed, time alone must not trigger the navigation.
    advance(2000ms);
    EXPECT_FALSE(current().shouldGoBack);
    appState.pendingTasks.setValue({});
    advance(1000ms);
    EXPECT_TRUE(current().shouldGoBack);
    // Acknowledging the navigation clears the flag, so that it is not carried out twice.
    viewModel->onNavigationTaken();
    EXPECT_FALSE(current().shouldGoBack);
}

struct PrefillCase {
    const char* name;
    std::function<void(models::PendingTask&)> shape;
    std::optional<std::string> customerName;
    // No value does not mean an empty prefill: the test then expects the receipt text built from
    // the request.
    std::optional<std::string> text;
};

class PrefillTest : public QuickActionsFixture, public ::testing::WithParamInterface<PrefillCase> {};

TEST_P(PrefillTest, TheDialogsArePrefilledFromTheRequest) {
    models::PendingTask request;
    // Cleared so that a guest can only come from what shape() adds.
    request.customerRequest.customerInfo = std::nullopt;
    GetParam().shape(request);
    appState.pendingTasks.setValue({request});
    create(request.id);
    const auto s = current();
    // Both the info and the name inside it are optional; either one missing counts as no name.
    EXPECT_EQ(s.initialCustomerInfo ? s.initialCustomerInfo->name : std::nullopt, GetParam().customerName);
    if (GetParam().text) {
        EXPECT_EQ(s.initialManualInputAlertText, GetParam().text);
    } else {
        tallyvane::testing::TestStringTable strings;
        // The expected text is built by the same function, so the test pins the arguments used and
        // not the wording of a receipt.
        const auto receipt =
            printing_text::getPrintText(request.customerRequest, false, false, std::nullopt, strings);
        EXPECT_EQ(s.initialManualInputAlertText, receipt);
        EXPECT_TRUE(m_log.has(utility::LogLevel::INFO, "customerRequestText: " + receipt));
    }
}

models::CustomerInfo named(std::string name) {
    return {.name = std::move(name), .count = 1};
}

INSTANTIATE_TEST_SUITE_P(Requests, PrefillTest,
                         ::testing::Values(PrefillCase{"GuestFromTheRequest",
                                                       [](models::PendingTask& t) {
                                                           // With a guest in both places, the request's own
                                                           // guest wins over the current task's.
                                                           t.customerRequest.customerInfo = named("Ada");
                                                           t.currentTask = models::RobotTask{
                                                               .callCustomerArgs = models::CallCustomerArgs{
                                                                   .customerInfo = named("Bob")}};
                                                       },
                                                       "Ada", std::nullopt},
                                           PrefillCase{"GuestFromTheCurrentTask",
                                                       [](models::PendingTask& t) {
                                                           // The current task's guest is the fallback when the
                                                           // request names none.
                                                           t.currentTask = models::RobotTask{
                                                               .callCustomerArgs = models::CallCustomerArgs{
                                                                   .customerInfo = named("Bob")}};
                                                       },
                                                       "Bob", std::nullopt},
                                           PrefillCase{"StaffMessageOfTheCurrentTask",
                                                       [](models::PendingTask& t) {
                                                           // A staff message takes the place of the receipt
                                                           // text, and with no guest in either place the name
                                                           // stays empty.
                                                           t.currentTask = models::RobotTask{
                                                               .staffMessage = "Bring menus"};
                                                       },
                                                       std::nullopt, "Bring menus"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuickActionLoadingTest, WithoutARequestBothPrefillsAreAbsent) {
    create();
    EXPECT_EQ(current().initialCustomerInfo, std::nullopt);
    EXPECT_EQ(current().initialManualInputAlertText, std::nullopt);
    EXPECT_TRUE(m_log.has(utility::LogLevel::INFO, "customerRequestText: null"));
    EXPECT_TRUE(m_log.has(utility::LogLevel::INFO, "pendingTask?.customerRequest?.customerInfo: null"));
}

TEST_F(QuickActionLoadingTest, AToastNobodyCollectsIsNotShownLater) {
    create();
    utilityService.failLocationLoads = 1;
    viewModel->onQuickActionClicked(T::KIOSK);
    settle();
    // The failed load still opens the dialog, only with an empty list.
    EXPECT_TRUE(current().showLocationAlert);
    EXPECT_TRUE(current().locations.empty());

    std::vector<std::string> toasts;
    // Declared after toasts, which its coroutine refers to, so it is destroyed first.
    utility::CoroutineScope collecting(io.get_executor(), "collector");
    collecting.launch([this, &toasts]() -> utility::Awaitable<void> {
        auto taking =
            viewModel->snackbarError().collect([&toasts](std::string t) { toasts.push_back(std::move(t)); });
        co_await std::move(taking);
    });
    settle();
    // The collector is listening by now, so an empty list shows that the earlier error was dropped
    // and not replayed.
    EXPECT_TRUE(toasts.empty());
    // The first tap used up the single failure, so another is set for the second.
    utilityService.failLocationLoads = 1;
    viewModel->onQuickActionClicked(T::KIOSK);
    settle();
    EXPECT_EQ(toasts, std::vector<std::string>{"locations unavailable"});
    // Ends the collector and lets its coroutine finish while toasts still exists.
    collecting.cancel();
    settle();
}

}  // namespace
}  // namespace tallyvane::views::quick_actions::testing
