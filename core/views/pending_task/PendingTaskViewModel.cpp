/*
 * Drives the detail screen of one pending request, found in the app state by the id in the page
 * arguments. State edits go through change(), which copies the state, applies the edit, rebuilds
 * the derived detail when its inputs moved and publishes the result. The long operations are
 * coroutines that carry an Alive token and test it after a wait before touching the object again.
 * Deleting, repeating or sending the follow-up removes the request from the app state; the polling
 * tick notices the gap and raises shouldGoBack, which onNavigationTaken() lowers. The
 * m_dispatching flag keeps the two robot actions from overlapping.
 */
#include "core/views/pending_task/PendingTaskViewModel.h"

#include "core/models/Labels.h"
#include "core/models/LocationHelpers.h"
#include "core/printing_text/TimeText.h"
#include "core/resources/Res.h"
#include "core/robotlink/RequestPayloads.h"
#include "core/robotlink/StaffRobotAction.h"
#include "core/robotlink/ZorvClientMessage.h"
#include "core/utility/JsonEnum.h"
#include "core/utility/Log.h"
#include "core/utility/RandomId.h"
#include "core/utility/TextForm.h"
#include "core/utility/TextRules.h"
#include "core/utility/Utility.h"
#include "core/views/pending_task/ItemLines.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace tallyvane::views::pending_task {

using models::ActionIntent;
using models::CustomerRequestItem;
using models::PendingTaskType;
using resources::Res::string::cannot_repeat_action_for_action_intent;
using utility::Awaitable;
using utility::Log;

namespace {

// The request types whose detail offers the quick actions.
constexpr std::array kTakeActionTypes{
    PendingTaskType::MissedPickup,   PendingTaskType::MissedDelivery, PendingTaskType::MissedCustomerCall,
    PendingTaskType::DineInRequest,  PendingTaskType::PickUpRequest,  PendingTaskType::OrderTakeoutRequest,
    PendingTaskType::GenericRequest,
};

// Worked out once, at construction; the result both offers the repeat button and lets
// repeatAction() go ahead. A request without a current task cannot be repeated.
bool canRepeat(const models::PendingTask& task) {
    if (!task.currentTask) return false;
    const ActionIntent intent = task.currentTask->actionIntent;
    return intent == ActionIntent::PICKUP_DELIVER || intent == ActionIntent::DELIVER ||
           intent == ActionIntent::CALL_CUSTOMER;
}

bool holds(const std::vector<models::PendingTask>& tasks, const std::string& id) {
    return std::any_of(tasks.begin(), tasks.end(),
                       [&id](const models::PendingTask& t) { return t.id == id; });
}

// The items of one kind, in the request's order.
std::vector<CustomerRequestItem> groupOf(const std::vector<CustomerRequestItem>& items,
                                         models::CustomerRequestItemType type) {
    std::vector<CustomerRequestItem> group;
    std::copy_if(items.begin(), items.end(), std::back_inserter(group),
                 [type](const CustomerRequestItem& item) { return item.type == type; });
    return group;
}

// One name per line; absent for an empty group.
std::optional<std::string> namesOf(const std::vector<CustomerRequestItem>& group,
                                   std::string models::Translation::*form) {
    if (group.empty()) return std::nullopt;
    std::string names;
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (i > 0) names += '\n';
        names += group[i].itemName.*form;
    }
    return names;
}

// Only a missing location is absent; a location with an empty name gives that empty name, so the
// caller's "unknown" text does not replace it.
std::optional<std::string> nameOf(const std::optional<models::Location>& location) {
    if (!location) return std::nullopt;
    return location->name;
}

}  // namespace

// Takes the request as it stands now; afterwards the app state's list is only checked for its id,
// not read back into this state. The request must be published before the translation pass is
// launched, because the pass reads it from the state.
PendingTaskViewModel::PendingTaskViewModel(
    PendingTaskView pageArgs, services::IUtilityService& utilityService,
    robotlink::IMultiRobotComsClient& multiRobotComsService, services::IMLService& mlService,
    const services::ITranslator& translator, robotlink::IPollPendingTasksService& pollPendingTasksService,
    tallyvane::app::AppState& appState, const resources::IStringTable& strings,
    std::function<std::string()> deviceLanguage, utility::MainExecutor main, utility::IClock& clock,
    Options options)
    : ViewModelWithState(std::move(main)),
      m_pageArgs(std::move(pageArgs)),
      m_utilityService(utilityService),
      m_multiRobotComsService(multiRobotComsService),
      m_mlService(mlService),
      m_pollPendingTasksService(pollPendingTasksService),
      m_appState(appState),
      m_strings(strings),
      m_deviceLanguage(std::move(deviceLanguage)),
      m_clock(clock),
      m_options(options) {
    onCreate();
    // Has to be settled before the first change(): detailOf() copies this value, but change() does
    // not compare it, so setting it later would not by itself rebuild the detail.
    if (!translator.canTranslateInto(m_deviceLanguage())) m_translationDisabledBy = translator.name();
    // A copy of the list, which keeps the `found` iterator valid whatever happens to the app
    // state's own list.
    const auto tasks = m_appState.pendingTasks.value();
    const auto found = std::find_if(tasks.begin(), tasks.end(), [this](const models::PendingTask& t) {
        return t.id == m_pageArgs.pendingTaskId;
    });
    if (found == tasks.end()) {
        // The sample stays, so the page can still be drawn until the first check sends it back.
        change([](PendingTaskState&) {});
        return;
    }
    const models::PendingTask task = *found;
    const bool repeatable = canRepeat(task);
    change([&task, repeatable](PendingTaskState& next) {
        next.pendingTask = task;
        next.canRepeatAction = repeatable;
    });
    Log::i("pendingTask: " + utility::toText(task));
    resolveSpecialAction(task);
    viewModelScope().launch(runTranslationPass(m_alive));
}

PendingTaskViewModel::~PendingTaskViewModel() {
    stopPollingTimer();
}

// Runs the edit exactly once on a private copy, so an edit may move from what it captures, and
// observers get one publication holding both the edit and the matching detail.
template <typename Edit>
void PendingTaskViewModel::change(Edit&& edit) {
    // Every change runs on the main executor, so nothing else writes between this read and the publication.
    const PendingTaskState current = state().value();
    PendingTaskState next = current;
    std::forward<Edit>(edit)(next);
    // Rebuilds the detail only when one of its inputs in the state differs: opening the delete
    // alert keeps the old one, while a new success message rebuilds it. Empty labels mean that no
    // detail has been built yet, which is why the constructor's edit that does nothing still
    // produces one. A new detail input taken from the state must be added to this comparison.
    if (next.pendingTask != current.pendingTask || next.canRepeatAction != current.canRepeatAction ||
        next.specialActionTitle != current.specialActionTitle ||
        next.successAlertMsg != current.successAlertMsg || next.detail.translationModeLabels.empty())
        next.detail = detailOf(next);
    updateState([&next](PendingTaskState& published) { published = std::move(next); });
}

PendingTaskDetail PendingTaskViewModel::detailOf(const PendingTaskState& state) const {
    const auto& task = state.pendingTask;
    const auto& request = task.customerRequest;
    const std::string unknown = m_strings.getString(resources::Res::string::unknown);
    PendingTaskDetail detail;
    detail.robotName = task.robot.name;
    detail.timeText =
        printing_text::humanReadableTimeOnly(task.createdAt, false, m_appState.userSettings().timeFormat);
    detail.typeLabel = models::getLabel(task.type, m_strings);
    detail.locationName = nameOf(request.locationRequestShouldBeSentTo).value_or(unknown);
    // The last known location stands in only when no location was requested; otherwise it stays
    // absent and the page leaves the line out.
    if (!request.locationRequestShouldBeSentTo)
        detail.lastKnownLocationName = nameOf(request.lastLocation).value_or(unknown);
    detail.targetLocationName = nameOf(request.targetLocation);
    if (task.currentTask) {
        if (task.currentTask->route) detail.routeName = task.currentTask->route->routeName;
        detail.actionIntent = std::string(utility::enumName(task.currentTask->actionIntent));
    }
    if (request.customerInfo) {
        detail.customerDescription = models::getDescription(*request.customerInfo, m_strings);
        detail.customerName = request.customerInfo->name;
    }
    if (request.requestItems.splitBill) {
        detail.staffSplitBill = request.requestItems.splitBill->translateForStaff;
        detail.englishSplitBill = request.requestItems.splitBill->translateToEnglish;
    }
    detail.showRepeatAction = state.canRepeatAction;
    // Repeating wins over the special action, so at most one of the two buttons shows. A
    // DineInRequest without a current task has a title and cannot repeat: the special button
    // shows, and the take-action button reads "take other action". If its current task has the
    // DELIVER intent, the repeat button shows instead.
    detail.showSpecialAction = !state.canRepeatAction && state.specialActionTitle.has_value();
    detail.showTakeAction =
        std::find(kTakeActionTypes.begin(), kTakeActionTypes.end(), task.type) != kTakeActionTypes.end();
    detail.takeOtherAction = detail.showRepeatAction || detail.showSpecialAction;
    detail.confirmActionText = utility::getValueOrNull(state.specialActionTitle);
    detail.successText = utility::getValueOrNull(state.successAlertMsg);
    // Filling this list on each build also marks the detail as built, since change() takes an
    // empty list to mean that there is none.
    for (TranslationMode mode :
         {TranslationMode::STAFF, TranslationMode::ENGLISH, TranslationMode::TRANSLATED})
        detail.translationModeLabels.push_back(getLabel(mode));
    detail.translationDisabledBy = m_translationDisabledBy;
    return detail;
}

// Chooses the follow-up's intent and its button title together, so that the button and what
// confirmSpecialAction() sends agree. For the other request types the title stays absent, and
// detailOf() then offers no special action.
void PendingTaskViewModel::resolveSpecialAction(const models::PendingTask& task) {
    std::optional<std::string> title;
    switch (task.type) {
        case PendingTaskType::DineInRequest:
            m_taskActionIntent = ActionIntent::CALL_CUSTOMER;
            title = m_strings.getString(resources::Res::string::go_to_entrance_to_seat_customer);
            break;
        case PendingTaskType::OrderTakeoutRequest:
        case PendingTaskType::PickUpRequest:
            m_taskActionIntent = ActionIntent::DELIVER;
            // The same words in every locale.
            title = "Deliver to entrance";
            break;
        default:
            break;
    }
    Log::i("pendingTask.type: " + std::string(utility::enumName(task.type)) + ", taskActionIntent: " +
           (m_taskActionIntent ? std::string(utility::enumName(*m_taskActionIntent)) : "null") +
           ", specialActionTitle: " + title.value_or("null"));
    change([&title](PendingTaskState& next) { next.specialActionTitle = title; });
}

// ---- Resumed: the one-second check ----

void PendingTaskViewModel::onResume() {
    ViewModelWithState::onResume();
    // Two timers run while the screen is resumed: this model's own check and the polling
    // service's. onPause() stops both.
    startPollingTimer();
    m_pollPendingTasksService.startPollPendingTasksTimer();
}

void PendingTaskViewModel::onPause() {
    ViewModelWithState::onPause();
    stopPollingTimer();
    m_pollPendingTasksService.cancelPollPendingTasksTimer();
}

void PendingTaskViewModel::startPollingTimer() {
    // Stopping first keeps a single timer when the screen is resumed twice without a pause
    // between. The callback holds a bare `this`, which is why the destructor stops the timer as
    // well.
    stopPollingTimer();
    m_pollingTimer = std::make_unique<utility::CancellableTimer>(
        mainExecutor(), m_clock, 0, m_options.pollingInterval.count(), [this] { tick(); });
    m_pollingTimer->start();
}

void PendingTaskViewModel::stopPollingTimer() {
    if (!m_pollingTimer) return;
    m_pollingTimer->cancel();
    m_pollingTimer.reset();
}

// Raises shouldGoBack once the request's id has left the app state, whether this screen removed it
// or something else did. While the id is still listed nothing is published.
void PendingTaskViewModel::tick() {
    if (m_navigationTaken || holds(m_appState.pendingTasks.value(), state().value().pendingTask.id)) return;
    change([](PendingTaskState& next) { next.shouldGoBack = true; });
}

// ---- Plain handlers ----

void PendingTaskViewModel::onNavigationTaken() {
    // The request is still missing at the next tick, so lowering shouldGoBack alone would see it
    // raised again and the screen sent back twice. This flag is not cleared here again: after it
    // is set, the check does nothing.
    m_navigationTaken = true;
    change([](PendingTaskState& next) { next.shouldGoBack = false; });
}

// Closes the dialogs and clears both messages in one publication. An error that must stay visible
// therefore has to be set after this call, as deletePendingTask() does.
void PendingTaskViewModel::dismissAlerts() {
    change([](PendingTaskState& next) {
        next.showDeleteAlert = false;
        next.showLoadingAlert = false;
        next.showLocationAlert = false;
        next.showConfirmSendRequestAlert = false;
        next.errorAlert.reset();
        next.successAlertMsg.reset();
    });
}

void PendingTaskViewModel::showDeleteAlert() {
    change([](PendingTaskState& next) { next.showDeleteAlert = true; });
}

// Only the selected form changes. The staff, English and local texts sit side by side in the
// state, so switching starts no translation and does not rebuild the detail.
void PendingTaskViewModel::onTranslationMode(TranslationMode translationMode) {
    change([translationMode](PendingTaskState& next) { next.translationMode = translationMode; });
}

// Opens the way to confirmSpecialAction(). CALL_CUSTOMER first asks for a table and reaches the
// confirmation through onLocationSelected(); DELIVER goes straight to the confirmation. Without an
// intent nothing opens.
void PendingTaskViewModel::onSpecialAction() {
    if (!state().value().pendingTask.customerRequest.customerInfo) {
        const std::string text = "Customer info is null";
        Log::e(text);
        change([&text](PendingTaskState& next) { next.errorAlert = text; });
        return;
    }
    if (m_taskActionIntent == ActionIntent::CALL_CUSTOMER) {
        // The dialog opens before the tables are loaded and shows the list the state holds at that
        // moment, empty the first time; loadTables() fills it in later.
        change([](PendingTaskState& next) { next.showLocationAlert = true; });
        viewModelScope().launch(loadTables(m_alive));
    } else if (m_taskActionIntent == ActionIntent::DELIVER) {
        change([](PendingTaskState& next) { next.showConfirmSendRequestAlert = true; });
    }
}

void PendingTaskViewModel::onLocationSelected(const models::Location& location) {
    // Kept outside the published state until confirmSpecialAction() puts it into the task's
    // arguments.
    m_seatLocation = location;
    change([](PendingTaskState& next) { next.showConfirmSendRequestAlert = true; });
}

Awaitable<void> PendingTaskViewModel::loadTables(Alive alive) {
    // A co_await is not allowed inside a catch handler, and reporting the error waits on the
    // snackbar. The exception is therefore stored and dealt with after the handler.
    std::exception_ptr failure;
    std::vector<models::Location> tables;
    try {
        auto loading = m_utilityService.getLocations(m_multiRobotComsService, false);
        auto locations = co_await std::move(loading);
        // The screen may have gone during the wait. From here on members are used, so the token is
        // tested before the first of them.
        if (alive.expired()) co_return;
        tables = m_utilityService.filterLocations(locations, {.tablesOnly = true});
    } catch (...) {
        failure = std::current_exception();
    }
    // A cancelled load ends quietly: it means the work was stopped, not that the staff have an
    // error to read.
    if (alive.expired() || utility::isCancellation(failure)) co_return;
    if (!failure) {
        change([&tables](PendingTaskState& next) { next.locations = std::move(tables); });
        co_return;
    }
    const std::string text = utility::readableMessage(failure);
    Log::e(text, failure);
    auto showing = showSnackbarError(text, alive);
    co_await std::move(showing);
}

// Takes the text by value, so the coroutine owns it while it waits. The token is tested before
// m_snackbarError is touched, since the model may have ended before this body runs.
Awaitable<void> PendingTaskViewModel::showSnackbarError(std::string text, Alive alive) {
    if (alive.expired()) co_return;
    auto emitting = m_snackbarError.emit(std::move(text));
    co_await std::move(emitting);
}

void PendingTaskViewModel::onNameCopied() {
    viewModelScope().launch(
        showSnackbarSuccess(m_strings.getString(resources::Res::string::name_copied), m_alive));
}

Awaitable<void> PendingTaskViewModel::showSnackbarSuccess(std::string text, Alive alive) {
    if (alive.expired()) co_return;
    auto emitting = m_snackbarSuccess.emit(std::move(text));
    co_await std::move(emitting);
}

// ---- Acknowledge and delete ----

Awaitable<void> PendingTaskViewModel::acknowledgePendingTask() {
    return acknowledge(m_alive);
}

// Sends the acknowledgement and marks the request only after the send has completed, so a failed
// send leaves it unacknowledged. The failure is not put into errorAlert; it is rethrown to whoever
// awaits the result.
Awaitable<void> PendingTaskViewModel::acknowledge(Alive alive) {
    if (alive.expired()) co_return;
    change([](PendingTaskState& next) { next.processingAcknowledge = true; });
    std::exception_ptr failure;
    try {
        const std::string id = state().value().pendingTask.id;
        robotlink::ZorvClientMessage message{
            .id = utility::generateRandomId(),
            .type = robotlink::ZorvClientMessageType::AcknowledgePendingTask,
            .acknowledgePendingTaskRequest = robotlink::AcknowledgePendingTaskRequest{id}};
        auto sending = m_multiRobotComsService.sendMessageToServer(std::move(message), false);
        co_await std::move(sending);
        if (!alive.expired()) {
            // Both copies are marked, the one in the app state and the one on screen, because this
            // screen does not read the request back from the app state.
            models::PendingTask acknowledged = state().value().pendingTask;
            acknowledged.acknowledged = true;
            m_appState.updatePendingTask(acknowledged);
            change([](PendingTaskState& next) { next.pendingTask.acknowledged = true; });
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Lowered on success and on failure alike, before the rethrow, so the busy flag does not
    // outlast the attempt while the model lives.
    if (!alive.expired()) change([](PendingTaskState& next) { next.processingAcknowledge = false; });
    if (failure) std::rethrow_exception(failure);
}

Awaitable<void> PendingTaskViewModel::confirmDeleteAlert() {
    return deletePendingTask(m_alive);
}

// Shows the loading alert, sends the deletion and drops the request from the app state only once
// the send has completed. The next tick then finds the id gone and sends the screen back. A
// failure leaves the request listed and is rethrown after it has been shown.
Awaitable<void> PendingTaskViewModel::deletePendingTask(Alive alive) {
    if (alive.expired()) co_return;
    std::exception_ptr failure;
    try {
        change([](PendingTaskState& next) { next.showLoadingAlert = true; });
        const std::string id = state().value().pendingTask.id;
        robotlink::ZorvClientMessage message{
            .id = utility::generateRandomId(),
            .type = robotlink::ZorvClientMessageType::DeletePendingTask,
            .deletePendingTaskRequest = robotlink::DeletePendingTaskRequest{id}};
        auto sending = m_multiRobotComsService.sendMessageToServer(std::move(message), false);
        co_await std::move(sending);
        if (!alive.expired()) {
            m_appState.deletePendingTask(state().value().pendingTask.id);
            dismissAlerts();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    if (!alive.expired() && !utility::isCancellation(failure)) {
        const std::string text = utility::readableMessage(failure);
        Log::e(text, failure);
        // The order matters: dismissAlerts() closes the loading alert but also clears errorAlert,
        // so the message has to be set after it.
        dismissAlerts();
        change([&text](PendingTaskState& next) { next.errorAlert = text; });
    }
    std::rethrow_exception(failure);
}

// ---- Robot actions ----

std::exception_ptr PendingTaskViewModel::recordFailure(std::exception_ptr failure) {
    // The screen left while the send was under way: nothing went wrong that the staff must read.
    if (utility::isCancellation(failure)) return failure;
    // Uses members and publishes, so callers test their token first. It only records the failure;
    // rethrowing stays with the caller, after the busy flags are down.
    const std::string text = utility::readableMessage(failure);
    Log::e(text, failure);
    change([&text](PendingTaskState& next) { next.errorAlert = text; });
    return failure;
}

Awaitable<void> PendingTaskViewModel::onRepeatAction() {
    return repeatAction(m_alive);
}

Awaitable<void> PendingTaskViewModel::repeatAction(Alive alive) {
    // One flag guards both robot actions, so a second tap, or the other action's button, ends here
    // without an error while a send is under way. Nothing suspends between this test and setting
    // the flag, so two calls on the main executor cannot both pass.
    if (alive.expired() || m_dispatching) co_return;
    std::exception_ptr failure;
    try {
        const models::PendingTask task = state().value().pendingTask;
        // Tested before canRepeatAction because the message of the next error reads the current
        // task's intent.
        if (!task.currentTask) throw std::runtime_error("currentTask is null");
        if (!state().value().canRepeatAction) {
            throw std::runtime_error(
                m_strings.getString(cannot_repeat_action_for_action_intent,
                                    {std::string(utility::enumName(task.currentTask->actionIntent))}));
        }
        m_dispatching = true;
        change([](PendingTaskState& next) { next.processingRepeatAction = true; });
        // A copy of the current task with its status put back to Queued; its other fields go out
        // as they were. It is addressed to the request's own robot, while the follow-up in
        // confirmSpecialAction() names none.
        models::RobotTask repeated = *task.currentTask;
        repeated.status = models::RobotTaskStatus::Queued;
        auto dispatching = robotlink::sendRunRobotAction(
            m_multiRobotComsService,
            robotlink::staffRunRobotActionRequest(m_strings, std::move(repeated), task.id, true),
            task.robot.id);
        const auto reply = co_await std::move(dispatching);
        if (!alive.expired()) {
            // Called before the removal although its result is not used: if it throws, the request
            // stays in the app state and the failure is recorded below.
            robotlink::acceptingRobot(reply, m_strings);
            m_appState.deletePendingTask(state().value().pendingTask.id);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs after success and failure alike. When the model is gone no member may be touched, so
    // only the rethrow below remains.
    if (!alive.expired()) {
        if (failure) recordFailure(failure);
        m_dispatching = false;
        change([](PendingTaskState& next) { next.processingRepeatAction = false; });
    }
    if (failure) std::rethrow_exception(failure);
}

Awaitable<void> PendingTaskViewModel::onConfirmSpecialAction() {
    return confirmSpecialAction(m_alive);
}

Awaitable<void> PendingTaskViewModel::confirmSpecialAction(Alive alive) {
    if (alive.expired() || m_dispatching) co_return;
    std::exception_ptr failure;
    try {
        // A copy held by the coroutine, so `customerInfo`, a reference into it, stays valid across
        // the wait even if the state is replaced meanwhile.
        const models::PendingTask task = state().value().pendingTask;
        const auto& customerInfo = task.customerRequest.customerInfo;
        if (!customerInfo) throw std::runtime_error("Customer info is null");
        if (!m_taskActionIntent) throw std::runtime_error("Action intent is null");
        const ActionIntent intent = *m_taskActionIntent;
        // Both flags go up before the seat check. Its exception lands in the same catch, and the
        // block after it lowers them again, so a missing seat does not leave the actions locked.
        m_dispatching = true;
        change([](PendingTaskState& next) { next.processingSpecialAction = true; });
        if (intent == ActionIntent::CALL_CUSTOMER && !m_seatLocation)
            throw std::runtime_error("Seat location is null");

        // The task's location is the entrance for either intent. For CALL_CUSTOMER the chosen
        // table travels separately in callCustomerArgs, with the customer's information; for
        // DELIVER only the customer's name is added.
        models::RobotTask followUp{
            .id = utility::generateRandomId(),
            .status = models::RobotTaskStatus::Queued,
            .location = models::LocationHelpers::instance().entranceLocationTask.location,
            .actionIntent = intent,
            .context = task.customerRequest.context};
        if (intent == ActionIntent::CALL_CUSTOMER)
            followUp.callCustomerArgs = models::CallCustomerArgs{*customerInfo, *m_seatLocation};
        if (intent == ActionIntent::DELIVER)
            followUp.deliverItemArgs = models::DeliverItemArgs{.customerName = customerInfo->name};
        // The reply names the robot that took the task.
        auto dispatching = robotlink::sendRunRobotAction(
            m_multiRobotComsService,
            robotlink::staffRunRobotActionRequest(m_strings, std::move(followUp), task.id, false));
        const auto reply = co_await std::move(dispatching);
        if (!alive.expired()) {
            const models::Robot robot = robotlink::acceptingRobot(reply, m_strings);
            // The request goes only after acceptingRobot() has returned. The screen keeps its own
            // copy in the state, so the success dialog can still be drawn with the request until
            // the tick sends it back.
            m_appState.deletePendingTask(state().value().pendingTask.id);
            const std::string text =
                m_strings.getString(resources::Res::string::task_accepted_by, {robot.name});
            // successAlertMsg is one of the detail's inputs, so this change also refreshes the
            // detail's successText.
            change([&text](PendingTaskState& next) { next.successAlertMsg = text; });
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.expired()) {
        if (failure) recordFailure(failure);
        m_dispatching = false;
        change([](PendingTaskState& next) { next.processingSpecialAction = false; });
    }
    if (failure) std::rethrow_exception(failure);
}

// ---- Translation ----

Awaitable<void> PendingTaskViewModel::runTranslationPass(Alive alive) {
    // Works in two stages: the staff and English texts are ready in the request and are published
    // before the first wait, then the texts in the device's language are fetched one after another
    // and published together. loadingTranslation stays true until that second publication.
    if (alive.expired()) co_return;
    const models::CustomerRequest request = state().value().pendingTask.customerRequest;
    const std::string staffSummary = request.summary.translateForStaff;
    const std::string englishSummary = request.summary.translateToEnglish;
    const auto nonOrderable =
        groupOf(request.requestItems.items, models::CustomerRequestItemType::NON_ORDERABLE);
    const auto orderable = groupOf(request.requestItems.items, models::CustomerRequestItemType::ORDERABLE);
    // The bare names are kept apart from the formatted lines, because only the names go to the
    // translator; the operation label and quantity are added afterwards from the items themselves.
    const auto englishNonOrderableNames = namesOf(nonOrderable, &models::Translation::translateToEnglish);
    const auto englishOrderableNames = namesOf(orderable, &models::Translation::translateToEnglish);
    const auto staffNonOrderable = formatItemLines(
        namesOf(nonOrderable, &models::Translation::translateForStaff), nonOrderable, m_strings);
    const auto englishNonOrderable = formatItemLines(englishNonOrderableNames, nonOrderable, m_strings);
    const auto staffOrderable =
        formatItemLines(namesOf(orderable, &models::Translation::translateForStaff), orderable, m_strings);
    const auto englishOrderable = formatItemLines(englishOrderableNames, orderable, m_strings);
    change([&](PendingTaskState& next) {
        next.staffTranslatedSummary = staffSummary;
        next.englishTranslatedSummary = englishSummary;
        next.staffTranslatedNonOrderableItemsText = staffNonOrderable;
        next.englishTranslatedNonOrderableItemsText = englishNonOrderable;
        next.staffTranslatedOrderableItemsText = staffOrderable;
        next.englishTranslatedOrderableItemsText = englishOrderable;
    });

    // With no language source the text is empty, which targetLanguageCode() turns into "en";
    // "pt-BR" gives "pt".
    const std::string target = targetLanguageCode(m_deviceLanguage ? m_deviceLanguage() : std::string());
    std::optional<std::string> splitBill;
    // `bill` is a copy that lives through the wait. A request without a split bill skips the
    // translation and leaves the local text absent.
    if (const auto bill = state().value().pendingTask.customerRequest.requestItems.splitBill) {
        auto translating = m_mlService.translateText(bill->translateToEnglish, target);
        splitBill = co_await std::move(translating);
        if (alive.expired()) co_return;
    }
    auto translatingSummary = m_mlService.translateText(englishSummary, target);
    const std::string summary = co_await std::move(translatingSummary);
    if (alive.expired()) co_return;
    std::optional<std::string> nonOrderableNames;
    // Absent names mean an empty group: nothing is sent to the translator, and the local text
    // stays absent too.
    if (englishNonOrderableNames) {
        auto translating = m_mlService.translateText(*englishNonOrderableNames, target);
        nonOrderableNames = co_await std::move(translating);
        if (alive.expired()) co_return;
    }
    std::optional<std::string> orderableNames;
    if (englishOrderableNames) {
        auto translating = m_mlService.translateText(*englishOrderableNames, target);
        orderableNames = co_await std::move(translating);
        if (alive.expired()) co_return;
    }

    // Lines are paired with items by position: a translation that lost or gained a line (a blank name dropped
    // by the translator, a line break added) would put names under another item's operation and quantity.
    const auto translatedLines =
        [this](const std::optional<std::string>& names, const std::vector<CustomerRequestItem>& group,
               const std::optional<std::string>& english) -> std::optional<std::string> {
        if (!names) return std::nullopt;
        // Falls back to the finished English lines for the whole group. With two items, a
        // translation of two lines is formatted item by item; one that comes back as a single line
        // counts 1 against 2, and both English lines are shown instead.
        if (lineCount(*names) != group.size()) return english;
        return formatItemLines(names, group, m_strings);
    };
    const auto localNonOrderable = translatedLines(nonOrderableNames, nonOrderable, englishNonOrderable);
    const auto localOrderable = translatedLines(orderableNames, orderable, englishOrderable);
    // One publication for the local texts and the end of loading, so the page does not see some of
    // them filled in while others are still missing.
    change([&](PendingTaskState& next) {
        next.loadingTranslation = false;
        next.localTranslatedSplitBill = splitBill;
        next.localTranslatedSummary = summary;
        next.localTranslatedNonOrderableItemsText = localNonOrderable;
        next.localTranslatedOrderableItemsText = localOrderable;
    });
}

}  // namespace tallyvane::views::pending_task
