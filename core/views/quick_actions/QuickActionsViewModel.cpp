/*
 * Turns a tap on a quick-action tile into a robot task: a chain of dialogs gathers the inputs, a
 * confirmation follows, and then the task is sent. The published state carries the dialog flags,
 * the intent and the pending task, while the chosen location, route, message and waiting time wait
 * in members until sendRequest puts them into one task. Lists and tiles are loaded by coroutines
 * on the main executor, which use an alive token to learn whether the view model still exists
 * after a suspension. Edit mode rearranges m_quickActions, from which the tiles are rebuilt, and
 * stores it only on save.
 */
#include "core/views/quick_actions/QuickActionsViewModel.h"

#include "core/app/StateChecks.h"
#include "core/models/Labels.h"
#include "core/models/LocationHelpers.h"
#include "core/models/PendingTaskType.h"
#include "core/models/RunRobotActionRequest.h"
#include "core/printing_text/ReceiptText.h"
#include "core/resources/Res.h"
#include "core/robotlink/StaffRobotAction.h"
#include "core/utility/FailureOf.h"
#include "core/utility/Log.h"
#include "core/utility/TextForm.h"
#include "core/utility/TextRules.h"
#include "core/utility/Utility.h"
#include "core/views/quick_actions/CustomerInfoForm.h"
#include "core/views/quick_actions/QuickActionCatalogue.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace tallyvane::views::quick_actions {

namespace keys = resources::Res::string;
using models::ActionIntent;
using models::LocationHelpers;
using models::LocationType;
using models::PendingTaskType;
using models::ZorvClientConnectionStatusEnum;
using utility::Awaitable;
using utility::Log;

namespace {

// Picks the filter the grid opens with when the screen was entered for a pending task; a
// MissedPickup, for instance, opens on Delivery. A type not listed gives none, and the constructor
// then leaves the state's default of All in place.
std::optional<QuickActionFilter> startingFilter(PendingTaskType type) {
    switch (type) {
        case PendingTaskType::MissedPickup:
        case PendingTaskType::MissedDelivery:
        case PendingTaskType::PickUpRequest:
        case PendingTaskType::OrderTakeoutRequest:
            return QuickActionFilter::Delivery;
        case PendingTaskType::MissedCustomerCall:
        case PendingTaskType::DineInRequest:
            return QuickActionFilter::Entrance;
        case PendingTaskType::GenericRequest:
            return QuickActionFilter::Table;
        default:
            return std::nullopt;
    }
}

// Used for the log lines of resetState, where an absent value has to be told apart from one that
// prints as nothing.
template <typename T>
std::string textOrNull(const std::optional<T>& value) {
    return value ? utility::toText(*value) : std::string("null");
}

// Works on a state under change, so an error handler can close the dialogs and set its own message
// within a single update. It clears errorAlert and successAlertMsg too, so a new message must be
// set after this call. The intent and the gathered inputs stay, which a retry needs.
void closeDialogs(QuickActionsState& next) {
    next.showCustomerInfoAlert = false;
    next.showLocationAlert = false;
    next.showSelectRouteAlert = false;
    next.showSavingAlert = false;
    next.showKeyboardInputAlert = false;
    next.showRouteExtrasAlert = false;
    next.showStandbyTimeAlert = false;
    next.showConfirmSendRequestAlert = false;
    next.successAlertMsg.reset();
    next.errorAlert.reset();
}

}  // namespace

QuickActionsViewModel::QuickActionsViewModel(QuickActionsView pageArgs,
                                             services::IUtilityService& utilityService,
                                             robotlink::IMultiRobotComsClient& multiRobotComsService,
                                             robotlink::IPollPendingTasksService& pollPendingTasksService,
                                             app::AppState& appState, const resources::IStringTable& strings,
                                             platform::ReorderHapticFeedback& reorderHapticFeedback,
                                             utility::MainExecutor main, utility::IClock& clock,
                                             Options options)
    : ViewModelWithState(std::move(main)),
      m_utilityService(utilityService),
      m_multiRobotComsService(multiRobotComsService),
      m_pollPendingTasksService(pollPendingTasksService),
      m_appState(appState),
      m_strings(strings),
      m_reorderHapticFeedback(reorderHapticFeedback),
      m_clock(clock),
      m_options(options),
      m_pageArgs(std::move(pageArgs)),
      m_workScope(utility::getNewCoroutineScope(mainExecutor(), "QuickActionsViewModel.work")) {
    onCreate();

    // The task is looked up by its id in the list as it stands now. If it has already gone,
    // pendingTask stays empty and the screen works as if it had been opened without one; pollTick
    // then has nothing to watch and does not send the user back.
    std::optional<models::PendingTask> pendingTask;
    if (m_pageArgs.pendingTaskId) {
        const auto tasks = m_appState.pendingTasks.value();
        auto found = std::find_if(tasks.begin(), tasks.end(), [this](const models::PendingTask& t) {
            return t.id == *m_pageArgs.pendingTaskId;
        });
        if (found != tasks.end()) pendingTask = *found;
    }
    updateState([&pendingTask](QuickActionsState& next) { next.pendingTask = pendingTask; });
    // Has to follow the update above, because resetState takes the pending task from the state to
    // work out the prefilled customer and text.
    resetState();
    if (pendingTask) {
        if (auto filter = startingFilter(pendingTask->type))
            updateState([filter](QuickActionsState& next) { next.initialSelectedFilter = *filter; });
    }

    // Must be filled before updateUI, which builds the tiles from this list.
    m_quickActions = mergeQuickActions(m_appState.userSettings().quickActions, models::defaultQuickActions());

    updateUI();
    launch(viewModelScope(), [this, alive = Alive(m_alive)] { return watchEntrance(alive); });
    // The client calls from its own threads; the answer runs on the main executor, and not after the view
    // model is gone.
    m_statusListener = std::make_shared<const std::function<void(ZorvClientConnectionStatusEnum)>>(
        [this, main = mainExecutor(), alive = Alive(m_alive)](ZorvClientConnectionStatusEnum status) {
            boost::asio::post(main, [this, alive, status] {
                if (!alive.expired()) onClientConnectionStatus(status);
            });
        });
    // The listener is kept in a member because removal needs the same pointer that was registered
    // here.
    m_multiRobotComsService.addClientConnectionStatusListener(m_statusListener);
}

// The listener is removed here as well as in onDestroy, so a view model destroyed without that
// call does not stay registered. Callbacks already posted find the alive token expired and do
// nothing.
QuickActionsViewModel::~QuickActionsViewModel() {
    m_multiRobotComsService.removeClientConnectionStatusListener(m_statusListener);
    m_workScope.cancel();
}

// Starts a task on the given scope. A coroutine lambda reads its captures from the lambda object
// and not from its own frame, so the task must stay alive until the coroutine it returned has
// finished; the wrapper therefore holds it as a capture instead of calling a temporary.
void QuickActionsViewModel::launch(utility::CoroutineScope& scope, std::function<Awaitable<void>()> task) {
    scope.launch([task = std::move(task), alive = Alive(m_alive)]() -> Awaitable<void> {
        // The first step runs a turn later, when the view model may be gone already.
        if (alive.expired()) co_return;
        auto running = task();
        co_await std::move(running);
    });
}

// Lifecycle.

void QuickActionsViewModel::onResume() {
    ViewModelWithState::onResume();
    fetchInitialData();
    startPollingTimer();
    // Polling is wanted only while a pending task is shown. sendRequest stops it for the time of a
    // send, and onSendRequestError starts it again if the task is still there.
    if (state().value().pendingTask) m_pollPendingTasksService.startPollPendingTasksTimer();
}

void QuickActionsViewModel::onPause() {
    ViewModelWithState::onPause();
    // Ends the loads on m_workScope only. A send runs on viewModelScope, which cancelJobs does not
    // touch; the loads begin again with the next onResume.
    cancelJobs();
    if (m_pollingTimer) m_pollingTimer->cancel();
    m_pollingTimer.reset();
    m_pollPendingTasksService.cancelPollPendingTasksTimer();
}

void QuickActionsViewModel::onDestroy() {
    ViewModelWithState::onDestroy();
    m_multiRobotComsService.removeClientConnectionStatusListener(m_statusListener);
}

void QuickActionsViewModel::startPollingTimer() {
    // An earlier timer is cancelled first, so a second resume without a pause between does not
    // leave two of them ticking.
    if (m_pollingTimer) m_pollingTimer->cancel();
    m_pollingTimer = std::make_unique<utility::CancellableTimer>(
        mainExecutor(), m_clock, 0, m_options.pollingInterval.count(), [this] { pollTick(); });
    m_pollingTimer->start();
}

// Compares the pending task on screen with the current list by id. When the task is no longer
// listed, the screen has lost its subject and is asked to go back. Without a pending task there is
// nothing to check and the tick ends at once.
void QuickActionsViewModel::pollTick() {
    const auto pendingTask = state().value().pendingTask;
    if (!pendingTask) return;
    const auto tasks = m_appState.pendingTasks.value();
    const bool stillThere =
        std::any_of(tasks.begin(), tasks.end(),
                    [&pendingTask](const models::PendingTask& t) { return t.id == pendingTask->id; });
    if (!stillThere) updateState([](QuickActionsState& next) { next.shouldGoBack = true; });
}

// Tiles and dialog steps.

void QuickActionsViewModel::onQuickActionClicked(models::QuickActionType type) {
    const CatalogueRow* row = catalogueRow(type);
    if (!row) return;
    const auto tiles = state().value().quickActionItems;
    auto tile = std::find_if(tiles.begin(), tiles.end(),
                             [type](const QuickActionItem& item) { return item.quickAction.type == type; });
    // A disabled tile swallows the tap. A type with no tile at the moment, as before the first
    // buildTiles has run, passes this check and is handled by its catalogue row alone.
    if (tile != tiles.end() && !tile->enabled) return;

    // The reset comes before the row's intent is set, because it clears taskActionIntent as well.
    // A row without an intent leaves it empty for its step to fill, as goToDefaultLocation does
    // from the location task.
    resetTaskInputs();
    if (row->intent) updateState([&row](QuickActionsState& next) { next.taskActionIntent = row->intent; });
    switch (row->step) {
        case TileStep::GoToDefaultLocation:
            goToDefaultLocation();
            break;
        case TileStep::GoToEntranceToGreetCustomer:
            goToEntranceToGreetCustomer();
            break;
        case TileStep::GoToEntranceToSeatCustomer:
            goToEntranceToSeatCustomer();
            break;
        case TileStep::GoToCleaningLocation:
            goToCleaningLocation();
            break;
        case TileStep::ShowLocation:
            showLocationAlert();
            break;
        case TileStep::ShowManualInput:
            showManualInputAlert();
            break;
        case TileStep::ShowRoute:
            showRouteAlert();
            break;
        case TileStep::GoToCreatePickupView:
            requestCreatePickupView();
            break;
    }
}

// Forgets what an earlier tile gathered. Without this a location left from one task would travel
// with the route of the next, since sendRequest copies both members. m_deliverItemArgs is replaced
// by an empty value instead of being reset, and the prefilled texts in the state are left alone.
void QuickActionsViewModel::resetTaskInputs() {
    m_taskLocation.reset();
    m_taskRoute.reset();
    m_staffMessage.reset();
    m_callCustomerArgs.reset();
    m_deliverItemArgs = models::DeliverItemArgs{};
    m_routeExtras.reset();
    m_standbyTimeToWait.reset();
    updateState([](QuickActionsState& next) { next.taskActionIntent.reset(); });
}

// Closes the dialogs but keeps the intent and the inputs, so a retry that comes after the error
// dialog has closed still has a complete task to send.
void QuickActionsViewModel::dismissAlerts() {
    updateState(closeDialogs);
}

// Place and intent both come from the default location task, so there is nothing to ask and the
// tap leads straight to the confirmation. goToCleaningLocation works the same way with its own
// task.
void QuickActionsViewModel::goToDefaultLocation() {
    const auto& task = LocationHelpers::instance().defaultLocationTask;
    updateState([&task](QuickActionsState& next) { next.taskActionIntent = task.actionIntent; });
    m_taskLocation = task.location;
    m_currentIntent = CurrentIntent::ShowPriority;
    showConfirmSendRequestAlert();
}

// Here the place is known but not how long to wait, so the waiting time is asked first;
// onStandbyTimeConfirmed then opens the confirmation.
void QuickActionsViewModel::goToEntranceToGreetCustomer() {
    const auto& task = LocationHelpers::instance().entranceLocationTask;
    updateState([&task](QuickActionsState& next) { next.taskActionIntent = task.actionIntent; });
    m_taskLocation = task.location;
    showStandbyTimeAlert();
}

// Starts the longest chain: the customer's details come first, onCustomerInfoSubmitted stores them
// and opens the location list, onLocationSelected takes the choice as the seat, and the
// confirmation ends it.
void QuickActionsViewModel::goToEntranceToSeatCustomer() {
    m_currentIntent = CurrentIntent::ShowCustomerInfo;
    updateState([](QuickActionsState& next) { next.taskActionIntent = ActionIntent::CALL_CUSTOMER; });
    showCustomerInfoAlert();
}

void QuickActionsViewModel::goToCleaningLocation() {
    const auto& task = LocationHelpers::instance().cleaningLocationTask;
    updateState([&task](QuickActionsState& next) { next.taskActionIntent = task.actionIntent; });
    m_taskLocation = task.location;
    m_currentIntent = CurrentIntent::ShowPriority;
    showConfirmSendRequestAlert();
}

// Opens the dialog at once with an empty list and fills it when the locations arrive. The filter
// is worked out from the intent now and carried into the coroutine, so the list matches the task
// for which the dialog was opened.
void QuickActionsViewModel::showLocationAlert() {
    launch(viewModelScope(), [this]() -> Awaitable<void> {
        const std::string title = m_strings.getString(keys::location);
        updateState([&title](QuickActionsState& next) { next.locationAlertTitle = title; });
        co_return;
    });
    m_currentIntent = CurrentIntent::ShowLocation;
    const auto current = state().value();
    const auto& intent = current.taskActionIntent;

    services::LocationFilter filter;
    // Tables alone are offered for intents of the SERVER role, with KIOSK exempt whatever its
    // role. Without an intent the list is not narrowed to tables.
    filter.tablesOnly =
        intent && *intent != ActionIntent::KIOSK && models::role(*intent) == models::Role::SERVER;
    // Two exclusions that add up: DELIVER loses both the cleaning and the charging places, STANDBY
    // loses neither, and an intent named in neither test loses only the charging ones. A missing
    // intent also differs from STANDBY, so charging places are dropped then too.
    if (intent == ActionIntent::CLEANUP || intent == ActionIntent::DELIVER || intent == ActionIntent::KIOSK)
        filter.excludedLocationTypes.push_back(LocationType::CLEANING);
    if (intent != ActionIntent::STANDBY) filter.excludedLocationTypes.push_back(LocationType::CHARGE);
    std::vector<models::Location> highlight;
    if (current.pendingTask && current.pendingTask->customerRequest.locationRequestShouldBeSentTo)
        highlight.push_back(*current.pendingTask->customerRequest.locationRequestShouldBeSentTo);

    // The old list is cleared in the same update that opens the dialog; otherwise places filtered
    // for an earlier intent could be picked until the fetch ends.
    updateState([&highlight](QuickActionsState& next) {
        next.locations.clear();
        next.showLocationAlert = true;
        next.highlightLocations = highlight;
    });
    launch(viewModelScope(), [this, filter, alive = Alive(m_alive)]() -> Awaitable<void> {
        // Lives in the outer coroutine's frame, and the inner one writes to it by reference. That
        // holds because the inner coroutine is awaited to its end before the list is read.
        std::vector<models::Location> fetched;
        auto fetching = [this, &fetched]() -> Awaitable<void> {
            auto getting = m_utilityService.getLocations(m_multiRobotComsService, false);
            fetched = co_await std::move(getting);
        };
        auto failure = co_await utility::failureOf(fetching());
        if (alive.expired()) co_return;
        // After a failure the dialog stays open with its empty list, and the error appears as a
        // snackbar.
        if (failure) {
            logError(failure);
            auto showing = showSnackbarError(failure);
            co_await std::move(showing);
            co_return;
        }
        auto filtered = m_utilityService.filterLocations(fetched, filter);
        updateState([&filtered](QuickActionsState& next) { next.locations = std::move(filtered); });
    });
}

void QuickActionsViewModel::showManualInputAlert() {
    m_currentIntent = CurrentIntent::ShowManualInput;
    // Only a message from staff has to have a text; for other intents the title marks it as
    // optional. The dialog opens right away, and its title follows a turn later from the launched
    // step.
    const bool required = state().value().taskActionIntent == ActionIntent::MESSAGE_FROM_STAFF;
    updateState([required](QuickActionsState& next) {
        next.showKeyboardInputAlert = true;
        next.isManualInputRequired = required;
    });
    launch(viewModelScope(), [this, required]() -> Awaitable<void> {
        const std::string title = m_strings.getString(required ? keys::message : keys::message_optional);
        updateState([&title](QuickActionsState& next) { next.manualInputAlertTitle = title; });
        co_return;
    });
}

void QuickActionsViewModel::showRouteAlert() {
    // The dialog flag is set at the end of this method, yet takes effect before the fetch begins,
    // since a launched task runs a turn later. Unlike the locations, routes from an earlier fetch
    // stay in the list until the new ones replace them.
    m_currentIntent = CurrentIntent::ShowRoute;
    launch(viewModelScope(), [this, alive = Alive(m_alive)]() -> Awaitable<void> {
        std::vector<models::Route> routes;
        auto fetching = [this, &routes]() -> Awaitable<void> {
            auto getting = m_utilityService.getRoutes(m_multiRobotComsService, false);
            routes = co_await std::move(getting);
        };
        auto failure = co_await utility::failureOf(fetching());
        if (alive.expired()) co_return;
        if (failure) {
            logError(failure);
            auto showing = m_snackbarError.emit(utility::readableMessage(failure));
            co_await std::move(showing);
            co_return;
        }
        updateState([&routes](QuickActionsState& next) { next.routes = std::move(routes); });
    });
    updateState([](QuickActionsState& next) { next.showSelectRouteAlert = true; });
}

void QuickActionsViewModel::showStandbyTimeAlert() {
    m_currentIntent = CurrentIntent::ShowStandbyTimeAlert;
    updateState([](QuickActionsState& next) { next.showStandbyTimeAlert = true; });
}

void QuickActionsViewModel::showCustomerInfoAlert() {
    updateState([](QuickActionsState& next) { next.showCustomerInfoAlert = true; });
}

// Leads to the same confirmation as the other paths. No priority is asked for or kept here, and
// sendRequest puts none into the task.
void QuickActionsViewModel::showPriorityAlert() {
    m_currentIntent = CurrentIntent::ShowPriority;
    showConfirmSendRequestAlert();
}

void QuickActionsViewModel::showConfirmSendRequestAlert() {
    // The intent is read inside the launched step, so it is the one in force a turn later, after
    // the caller has finished. Name and flag are set in one update, so the dialog does not open
    // with the name of an earlier task; without an intent the name is empty.
    launch(viewModelScope(), [this]() -> Awaitable<void> {
        const auto intent = state().value().taskActionIntent;
        std::optional<std::string> description;
        if (intent) description = models::getDescription(*intent, m_strings);
        updateState([&description](QuickActionsState& next) {
            next.confirmItemName = description;
            next.showConfirmSendRequestAlert = true;
        });
        co_return;
    });
}

void QuickActionsViewModel::requestCreatePickupView() {
    launch(viewModelScope(), [this]() -> Awaitable<void> {
        auto emitting = m_goToCreatePickupView.emit(std::monostate{});
        co_await std::move(emitting);
    });
}

// Answers.

void QuickActionsViewModel::onLocationSelected(const models::Location& location) {
    const auto intent = state().value().taskActionIntent;
    if (!intent) return;
    const auto setIntent = [this](ActionIntent next) {
        updateState([next](QuickActionsState& s) { s.taskActionIntent = next; });
    };
    switch (*intent) {
        // The place picked is where the customer will sit, not where the robot goes: it is stored
        // as the seat, and the task is sent to the entrance.
        case ActionIntent::CALL_CUSTOMER:
            if (m_callCustomerArgs) m_callCustomerArgs->seatLocation = location;
            m_taskLocation = LocationHelpers::instance().entranceLocationTask.location;
            showPriorityAlert();
            return;
        case ActionIntent::DELIVER:
            m_taskLocation = location;
            // At the entrance or the front the delivery is for a person, so the customer is asked
            // for; any other place needs no name and goes to the confirmation.
            if (location.isEntrance() || location.isFront())
                showCustomerInfoAlert();
            else
                showPriorityAlert();
            return;
        case ActionIntent::KIOSK:
            m_taskLocation = location;
            showStandbyTimeAlert();
            return;
        case ActionIntent::STANDBY:
            m_taskLocation = location;
            // For STANDBY the place decides what the task really is. The default place and the
            // cleaning place bring their own intents, the entrance and the front become
            // GREET_CUSTOMER, and elsewhere STANDBY stays. The first match wins, so a place that
            // is both default and entrance counts as default. Only the cleaning place skips the
            // question of the waiting time.
            if (location.isDefault()) {
                setIntent(LocationHelpers::instance().defaultLocationTask.actionIntent);
                showStandbyTimeAlert();
            } else if (location.isEntrance() || location.isFront()) {
                setIntent(ActionIntent::GREET_CUSTOMER);
                showStandbyTimeAlert();
            } else if (location.isCleaning()) {
                setIntent(LocationHelpers::instance().cleaningLocationTask.actionIntent);
                showPriorityAlert();
            } else {
                showStandbyTimeAlert();
            }
            return;
        default:
            m_taskLocation = location;
            showPriorityAlert();
            return;
    }
}

void QuickActionsViewModel::onRouteSelected(const models::Route& route) {
    // The location is not touched: resetTaskInputs emptied it when the tile was tapped, and
    // sendRequest is content with a route alone.
    m_taskRoute = route;
    updateState([](QuickActionsState& next) { next.showRouteExtrasAlert = true; });
}

void QuickActionsViewModel::onRouteExtrasSubmitted(const models::RouteExtras& routeExtras) {
    m_routeExtras = routeExtras;
    m_currentIntent = CurrentIntent::ShowPriority;
    showConfirmSendRequestAlert();
}

void QuickActionsViewModel::onStandbyTimeConfirmed(models::TimeToWait timeToWait) {
    m_standbyTimeToWait = timeToWait;
    m_currentIntent = CurrentIntent::ShowPriority;
    showConfirmSendRequestAlert();
}

void QuickActionsViewModel::onNormalPrioritySelected() {
    showConfirmSendRequestAlert();
}

// Goes on according to the intent. For CALL_CUSTOMER all the details are kept and the seat is
// asked for next; for DELIVER only the name is used and the confirmation follows. With another
// intent the answer is dropped.
void QuickActionsViewModel::onCustomerInfoSubmitted(const models::CustomerInfo& customerInfo) {
    const auto intent = state().value().taskActionIntent;
    if (intent == ActionIntent::CALL_CUSTOMER) {
        // The arguments need a seat before one has been chosen, so the default location fills it
        // until onLocationSelected writes the real choice over it. value() throws if that task has
        // no location.
        const auto& seat = LocationHelpers::instance().defaultLocationTask.location;
        m_callCustomerArgs =
            models::CallCustomerArgs{.customerInfo = customerInfo, .seatLocation = seat.value()};
        showLocationAlert();
    } else if (intent == ActionIntent::DELIVER) {
        std::optional<std::string> name;
        // A name made only of blanks, such as two spaces, counts as no name, so the task does not
        // carry an empty-looking customer.
        if (customerInfo.name && !utility::isBlank(*customerInfo.name)) name = customerInfo.name;
        m_deliverItemArgs = models::DeliverItemArgs{.customerName = name};
        m_currentIntent = CurrentIntent::ShowPriority;
        showConfirmSendRequestAlert();
    }
}

void QuickActionsViewModel::onTextSubmitted(const std::string& text) {
    Log::i("onTextSubmitted: " + text, nullptr, logTag());
    // The text is kept as typed so the dialog can show it again, while the task gets none at all
    // if it is blank. The location list comes next in either case.
    updateState([&text](QuickActionsState& next) { next.initialManualInputAlertText = text; });
    m_staffMessage = utility::isBlank(text) ? std::nullopt : std::optional<std::string>(text);
    showLocationAlert();
}

void QuickActionsViewModel::onManualInputTextChanged(const std::string& text) {
    // Keeps the draft in the state only. m_staffMessage changes on submit, so text typed and then
    // abandoned does not reach a task.
    updateState([&text](QuickActionsState& next) { next.initialManualInputAlertText = text; });
}

void QuickActionsViewModel::onSelectExistingCustomer() {
    updateState([](QuickActionsState& next) { next.goToPendingTasksView = true; });
}

void QuickActionsViewModel::onSuccessDismiss() {
    dismissAlerts();
}

void QuickActionsViewModel::performHapticFeedback(platform::ReorderHapticFeedbackType type) {
    m_reorderHapticFeedback.performHapticFeedback(type);
}

std::int32_t QuickActionsViewModel::existingCustomerCount() const {
    return CustomerInfoForm::existingCustomerCount(m_appState.pendingTasks.value());
}

void QuickActionsViewModel::onNavigationTaken() {
    // The screen calls this once it has acted on a flag; a flag left set would make it navigate
    // again on the next state it sees.
    updateState([](QuickActionsState& next) {
        next.goToPendingTasksView = false;
        next.shouldGoBack = false;
    });
}

void QuickActionsViewModel::onRefresh(std::function<void()> onComplete) {
    launch(viewModelScope(),
           [this, onComplete = std::move(onComplete), alive = Alive(m_alive)]() -> Awaitable<void> {
               // Both fetches are awaited for their outcome and their results are not used here.
               // The first failure ends the sequence, so routes are not fetched after the
               // locations have failed.
               auto loading = [this]() -> Awaitable<void> {
                   auto pause = m_clock.sleepFor(m_options.refreshDelay);
                   co_await std::move(pause);
                   auto locations = m_utilityService.getLocations(m_multiRobotComsService, false);
                   co_await std::move(locations);
                   auto routes = m_utilityService.getRoutes(m_multiRobotComsService, false);
                   co_await std::move(routes);
               };
               auto failure = co_await utility::failureOf(loading());
               if (alive.expired()) co_return;
               if (failure) {
                   logError(failure);
                   auto showing = showSnackbarError(failure);
                   co_await std::move(showing);
                   if (alive.expired()) co_return;
               } else {
                   updateUI();
               }
               // Reached after success and after failure alike, so the caller's refresh indicator
               // can stop. It is skipped only when the view model has gone in the meantime.
               if (onComplete) onComplete();
           });
}

// Sending.

void QuickActionsViewModel::onConfirmSendRequest() {
    sendRequest();
}

void QuickActionsViewModel::onRetry() {
    // Only a failed send is repeated: after any other failure the inputs kept are those of an earlier send.
    if (!state().value().retryAvailable) return;
    sendRequest();
}

void QuickActionsViewModel::sendRequest() {
    // A second confirmation while the first send runs would hand the same task to a second robot.
    if (m_sending) return;
    // Polling rests while the task is being sent. It is resumed by onSendRequestError, which the
    // two checks below also go through; after a success the pending task has been dealt with and
    // needs no more polling.
    m_pollPendingTasksService.cancelPollPendingTasksTimer();
    const auto current = state().value();
    if (!current.taskActionIntent) {
        onSendRequestError(std::make_exception_ptr(std::runtime_error("taskRole is null")));
        return;
    }
    // One of the two is enough: tiles that name a place leave the route empty, and a route task
    // leaves the location empty. Both checks come before m_sending is set, so returning here does
    // not block the next attempt.
    if (!m_taskLocation && !m_taskRoute) {
        onSendRequestError(std::make_exception_ptr(std::runtime_error("taskLocation or taskRoute is null")));
        return;
    }
    updateState([](QuickActionsState& next) { next.showSavingAlert = true; });

    const ActionIntent intent = *current.taskActionIntent;
    models::RobotTask task;
    task.location = m_taskLocation;
    task.route = m_taskRoute;
    task.actionIntent = intent;
    // Arguments go along only with the intent they belong to. The message, the waiting time and
    // the pending request's context are not tied to an intent and are copied whenever present.
    if (intent == ActionIntent::CALL_CUSTOMER) task.callCustomerArgs = m_callCustomerArgs;
    if (intent == ActionIntent::DELIVER) task.deliverItemArgs = m_deliverItemArgs;
    if (intent == ActionIntent::ROUTE) task.routeExtras = m_routeExtras;
    if (m_standbyTimeToWait) task.standbyTimeToWait = models::seconds(*m_standbyTimeToWait);
    task.staffMessage = m_staffMessage;
    if (current.pendingTask) task.context = current.pendingTask->customerRequest.context;

    // Set before the launch, not inside the coroutine, because the coroutine starts a turn later
    // and a second confirmation in that gap would pass the check at the top.
    m_sending = true;
    launch(viewModelScope(), [this, task = std::move(task), alive = Alive(m_alive)]() mutable {
        return sendInBackground(std::move(task), alive);
    });
}

Awaitable<void> QuickActionsViewModel::sendInBackground(models::RobotTask task, Alive alive) {
    // Clears m_sending on whichever way the coroutine ends, including an exception or the
    // destruction of its frame. The frame can outlive the view model, so the token is checked
    // before self is used.
    struct Done {
        QuickActionsViewModel* self;
        Alive alive;
        ~Done() {
            if (!alive.expired()) self->m_sending = false;
        }
    } done{this, alive};

    std::optional<std::string> robotName;
    // Whatever the request or the reading of its reply throws ends up in failure below. If the
    // view model goes while waiting, this returns without a name, and the outer check on the token
    // stops before the name is used.
    auto sending = [this, &task, &robotName, alive]() -> Awaitable<void> {
        const auto pendingTask = state().value().pendingTask;
        auto asking = robotlink::sendRunRobotAction(
            m_multiRobotComsService, robotlink::staffRunRobotActionRequest(
                                         m_strings, std::move(task),
                                         pendingTask ? std::optional(pendingTask->id) : std::nullopt, true));
        auto reply = co_await std::move(asking);
        if (alive.expired()) co_return;
        robotName = robotlink::acceptingRobot(reply, m_strings).name;
    };
    auto failure = co_await utility::failureOf(sending());
    if (alive.expired()) co_return;
    if (failure) {
        onSendRequestError(failure);
        co_return;
    }

    // The task is deleted from the app's list and then from the state with no suspension between,
    // so pollTick, which runs on the same executor, does not find it missing and send the user
    // back.
    if (const auto pendingTask = state().value().pendingTask) m_appState.deletePendingTask(pendingTask->id);
    updateState([](QuickActionsState& next) { next.pendingTask.reset(); });
    // Runs after the pending task has been cleared, so the prefilled customer and text are emptied
    // with it. The dialogs are closed before the success message is set, because closing them
    // would erase it.
    resetState();
    dismissAlerts();
    std::string success;
    try {
        success = m_strings.getString(keys::task_accepted_by, {*robotName});
    } catch (...) {
        onSendRequestError(std::current_exception());
        co_return;
    }
    updateState([&success](QuickActionsState& next) { next.successAlertMsg = success; });
}

// Common end of a failed send and of the checks that precede it. The inputs are kept and
// retryAvailable is set, so onRetry can go through sendRequest again with the same task.
void QuickActionsViewModel::onSendRequestError(const std::exception_ptr& error) {
    const std::string message = utility::readableMessage(error);
    Log::e(message, error, logTag());
    updateState([&message](QuickActionsState& next) {
        closeDialogs(next);
        next.errorAlert = message;
        next.retryAvailable = true;
    });
    // Takes up the polling that sendRequest stopped, provided there is still a pending task to
    // watch.
    if (state().value().pendingTask) m_pollPendingTasksService.startPollPendingTasksTimer();
}

// Loading.

void QuickActionsViewModel::cancelJobs() {
    m_workScope.cancel();
    // The cancelled scope is replaced at once, so the next fetchInitialData has a fresh one to
    // launch on.
    m_workScope = utility::getNewCoroutineScope(mainExecutor(), "QuickActionsViewModel.work");
}

// A new connection starts the load from the beginning. Any other status stops it, and the next
// CONNECTED or onResume starts it again.
void QuickActionsViewModel::onClientConnectionStatus(ZorvClientConnectionStatusEnum status) {
    if (status == ZorvClientConnectionStatusEnum::CONNECTED)
        fetchInitialData();
    else
        cancelJobs();
}

void QuickActionsViewModel::fetchInitialData() {
    // Keeps to one load at a time: a resume followed by a CONNECTED status would otherwise leave
    // two retry loops running side by side.
    cancelJobs();
    launch(m_workScope, [this, alive = Alive(m_alive)] { return loadInitialData(alive); });
}

Awaitable<void> QuickActionsViewModel::loadInitialData(Alive alive) {
    // Repeats until one pass succeeds, waiting for the link anew each time and pausing
    // loadRetryDelay after a failure. Failures are only logged, since the user did not ask for
    // this load. The loop has no limit of its own and otherwise ends when its scope is cancelled
    // or the view model is gone.
    for (;;) {
        auto loading = [this, alive]() -> Awaitable<void> {
            auto waiting = waitForUsableLink(alive);
            co_await std::move(waiting);
            if (alive.expired()) co_return;
            auto locations = m_utilityService.getLocations(m_multiRobotComsService, false);
            co_await std::move(locations);
            auto routes = m_utilityService.getRoutes(m_multiRobotComsService, false);
            co_await std::move(routes);
        };
        auto failure = co_await utility::failureOf(loading());
        if (alive.expired()) co_return;
        if (!failure) {
            updateUI();
            co_return;
        }
        Log::e("Error fetchInitialData", failure, logTag());
        auto pause = m_clock.sleepFor(m_options.loadRetryDelay);
        co_await std::move(pause);
        if (alive.expired()) co_return;
    }
}

Awaitable<void> QuickActionsViewModel::waitForUsableLink(Alive alive) {
    // A wired LAN already reads as Wi-Fi; a cellular connection, or none, does not carry the robot server.
    while (m_multiRobotComsService.getClientConnectionStatus() != ZorvClientConnectionStatusEnum::CONNECTED ||
           m_appState.networkConnection.value() != app::NetworkConnection::WIFI) {
        auto pause = m_clock.sleepFor(m_options.linkCheckInterval);
        co_await std::move(pause);
        // Returning here does not mean the link is usable, so the caller has to check the token
        // itself before it goes on.
        if (alive.expired()) co_return;
    }
}

void QuickActionsViewModel::updateUI() {
    launch(viewModelScope(), [this, alive = Alive(m_alive)]() -> Awaitable<void> {
        auto checking = app::canGoToEntrance(m_appState);
        const bool canGoToEntrance = co_await std::move(checking);
        if (alive.expired()) co_return;
        // Stored before the tiles are built, because buildTiles reads this flag from the state and
        // would otherwise use the old answer. The tiles come from m_quickActions, so an order
        // changed in edit mode but not yet saved survives the rebuild.
        updateState([canGoToEntrance](QuickActionsState& next) { next.canGoToEntrance = canGoToEntrance; });
        auto tiles = buildTiles(m_quickActions);
        updateState([&tiles](QuickActionsState& next) { next.quickActionItems = std::move(tiles); });
    });
}

Awaitable<void> QuickActionsViewModel::watchEntrance(Alive alive) {
    for (;;) {
        auto checking = app::canGoToEntrance(m_appState);
        const bool canGoToEntrance = co_await std::move(checking);
        if (alive.expired()) co_return;
        // Leaves the flag to updateUI, which asks again and stores the answer along with new
        // tiles. While nothing changes, no tiles are rebuilt.
        if (canGoToEntrance != state().value().canGoToEntrance) updateUI();
        auto pause = m_clock.sleepFor(m_options.entranceCheckInterval);
        co_await std::move(pause);
        if (alive.expired()) co_return;
    }
}

// Works out what the dialogs show beforehand from the pending task in the state. The customer of
// the request goes before the customer of the running task, and the running task's staff message
// goes before a text made from the request. Without a pending task both prefills become empty.
void QuickActionsViewModel::resetState() {
    const auto pendingTask = state().value().pendingTask;
    // Points into the local copy above, so it is valid only within this method and must not be
    // captured by the coroutine launched below.
    const models::RobotTask* currentTask =
        pendingTask && pendingTask->currentTask ? &*pendingTask->currentTask : nullptr;
    std::optional<models::CustomerInfo> requestCustomer =
        pendingTask ? pendingTask->customerRequest.customerInfo : std::nullopt;
    std::optional<models::CustomerInfo> taskCustomer;
    if (currentTask && currentTask->callCustomerArgs)
        taskCustomer = currentTask->callCustomerArgs->customerInfo;
    std::optional<models::PickupDeliverArgs> pickupDeliver =
        currentTask ? currentTask->pickupDeliverArgs : std::nullopt;
    Log::i("pendingTask?.customerRequest?.customerInfo: " + textOrNull(requestCustomer), nullptr, logTag());
    Log::i("pendingTask?.currentTask?.callCustomerArgs?.customerInfo: " + textOrNull(taskCustomer), nullptr,
           logTag());
    Log::i("pendingTask?.currentTask?.pickupDeliverItemArgs: " + textOrNull(pickupDeliver), nullptr,
           logTag());

    const std::optional<models::CustomerInfo> customerPrefill =
        requestCustomer ? requestCustomer : taskCustomer;
    const std::optional<std::string> textPrefill = currentTask ? currentTask->staffMessage : std::nullopt;
    updateState([&customerPrefill, &textPrefill](QuickActionsState& next) {
        next.initialCustomerInfo = customerPrefill;
        next.initialManualInputAlertText = textPrefill;
    });
    // The step below would replace the staff message with the text made from the request, so it is
    // launched only when there is no such message.
    if (textPrefill) return;
    launch(viewModelScope(), [this]() -> Awaitable<void> {
        const auto shown = state().value().pendingTask;
        std::optional<std::string> text;
        if (shown)
            text = printing_text::getPrintText(shown->customerRequest, false, false, std::nullopt, m_strings);
        Log::i("customerRequestText: " + text.value_or("null"), nullptr, logTag());
        updateState([&text](QuickActionsState& next) { next.initialManualInputAlertText = text; });
        co_return;
    });
}

Awaitable<void> QuickActionsViewModel::showSnackbarError(std::exception_ptr error) {
    auto emitting = m_snackbarError.emit(utility::readableMessage(error));
    co_await std::move(emitting);
}

void QuickActionsViewModel::logError(const std::exception_ptr& error) const {
    Log::e(utility::readableMessage(error), error, logTag());
}

// Takes the entrance flag from the state, so that must be up to date before the call. The list is
// a parameter because cancelEdit and saveInBackground build tiles from lists other than
// m_quickActions.
std::vector<QuickActionItem> QuickActionsViewModel::buildTiles(
    const std::vector<models::QuickAction>& actions) const {
    return mapToQuickActionItems(actions, state().value().canGoToEntrance, m_strings);
}

// Edit mode.

void QuickActionsViewModel::startEdit() {
    updateState([](QuickActionsState& next) {
        next.editing = true;
        next.showHidden = false;
    });
}

// Keeps the list behind the tiles and the tiles themselves in step, so a later updateUI does not
// bring the old order back. Nothing is written to the settings until saveEdit.
void QuickActionsViewModel::onListUpdated(const std::vector<QuickActionItem>& list) {
    m_quickActions.clear();
    for (const auto& item : list) m_quickActions.push_back(item.quickAction);
    updateState([&list](QuickActionsState& next) { next.quickActionItems = list; });
}

void QuickActionsViewModel::showHiddenItems() {
    // A toggle: a second call hides the hidden tiles again.
    updateState([](QuickActionsState& next) { next.showHidden = !next.showHidden; });
}

void QuickActionsViewModel::cancelEdit() {
    updateState([](QuickActionsState& next) {
        next.editing = false;
        next.showHidden = false;
    });
    // What construction builds, so that action types added since the list was stored come back too.
    launch(viewModelScope(), [this]() -> Awaitable<void> {
        auto restored =
            mergeQuickActions(m_appState.userSettings().quickActions, models::defaultQuickActions());
        onListUpdated(buildTiles(restored));
        co_return;
    });
}

void QuickActionsViewModel::saveEdit() {
    launch(viewModelScope(), [this, alive = Alive(m_alive)] { return saveInBackground(alive); });
}

Awaitable<void> QuickActionsViewModel::saveInBackground(Alive alive) {
    auto saving = [this, alive]() -> Awaitable<void> {
        // Taken once at the start, so the comparison, the stored settings and the rebuilt tiles
        // all use the same arrangement even if the list changes while the settings are being
        // written.
        const auto arranged = tidyQuickActions(m_quickActions);
        // An unchanged arrangement is not written and shows no saving dialog, but the steps after
        // this block still run and end edit mode.
        if (arranged != m_appState.userSettings().quickActions) {
            updateState([](QuickActionsState& next) { next.showSavingAlert = true; });
            // Read, changed and stored as one step, so a settings change made meanwhile elsewhere is kept.
            auto storing = m_utilityService.updateUserSettings([arranged](models::UserSettings settings) {
                settings.quickActions = arranged;
                return settings;
            });
            co_await std::move(storing);
            if (alive.expired()) co_return;
        }
        dismissAlerts();
        auto tiles = buildTiles(arranged);
        // Applied to the state as it is now: what changed while the settings were stored stays.
        updateState([&tiles](QuickActionsState& next) {
            next.quickActionItems = std::move(tiles);
            next.editing = false;
            next.showHidden = false;
        });
    };
    auto failure = co_await utility::failureOf(saving());
    if (alive.expired() || !failure) co_return;
    // A failed save leaves editing as it was, so the arrangement is still on screen and can be
    // saved again from there. retryAvailable is switched off because onRetry sends a robot task
    // and does not repeat a save.
    const std::string message = utility::readableMessage(failure);
    Log::e(message, failure, logTag());
    updateState([&message](QuickActionsState& next) {
        closeDialogs(next);
        next.errorAlert = message;
        next.retryAvailable = false;
    });
}

}  // namespace tallyvane::views::quick_actions
