/*
 * Edits a pickup-and-delivery errand, either a new one or one attached to a pending task, and
 * sends it to a robot. User actions change the state through update(); fetching locations and
 * sending run as tasks in the view model's scope and test a liveness handle after each wait. While
 * an attached task is open, a timer watches whether it is still in the shared list. Sending pauses
 * the polling of pending tasks; a failure resumes it and keeps the errand for a retry, and success
 * deletes the task and shows an alert.
 */
#include "core/views/create_pickup/CreatePickupViewModel.h"

#include "core/models/RunRobotActionRequest.h"
#include "core/resources/Res.h"
#include "core/robotlink/StaffRobotAction.h"
#include "core/utility/FailureOf.h"
#include "core/utility/Log.h"
#include "core/utility/TextRules.h"
#include "core/utility/Utility.h"
#include "core/views/create_pickup/TrayNumbers.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace tallyvane::views::create_pickup {

namespace keys = resources::Res::string;
using models::Delivery;
using models::Location;
using models::LocationType;
using utility::Awaitable;
using utility::Log;

namespace {

// Leaves the errand, the selected index and the navigation flags alone. It also clears both alert
// texts, so a caller that wants to show one must set it afterwards.
void closeDialogs(CreatePickupState& next) {
    next.showLocationAlert = false;
    next.showDeleteAlert = false;
    next.confirmationLoading = false;
    next.errorAlert.reset();
    next.successAlertMsg.reset();
}

// The position as an index of the list, or the failure the staff see as a toast.
std::size_t positionIn(const std::vector<Delivery>& deliveries, std::int32_t index) {
    // Index 2 in a list of two throws "Index 2 out of bounds for length 2"; the valid positions
    // are 0 and 1.
    if (index < 0 || static_cast<std::size_t>(index) >= deliveries.size())
        throw std::out_of_range("Index " + std::to_string(index) + " out of bounds for length " +
                                std::to_string(deliveries.size()));
    return static_cast<std::size_t>(index);
}

std::string trimmed(const std::string& text) {
    return std::string(utility::trim(text));
}

}  // namespace

bool isConfirmable(const CreatePickupState& state) {
    const auto& deliveries = state.pickupDeliverArgs.deliveries;
    // The test for an empty list is needed because none_of is true for an empty range, which would
    // make an errand without deliveries confirmable.
    return state.pickupLocation.has_value() && !deliveries.empty() &&
           std::none_of(deliveries.begin(), deliveries.end(), [](const Delivery& d) {
               return utility::isBlank(d.deliveryLocation.name) ||
                      utility::isBlank(d.items.translateForStaff);
           });
}

CreatePickupViewModel::CreatePickupViewModel(CreatePickupView pageArgs,
                                             services::IUtilityService& utilityService,
                                             robotlink::IMultiRobotComsClient& multiRobotComsService,
                                             robotlink::IPollPendingTasksService& pollPendingTasksService,
                                             app::AppState& appState, const resources::IStringTable& strings,
                                             utility::MainExecutor main, utility::IClock& clock,
                                             Options options)
    : ViewModelWithState(std::move(main)),
      m_utilityService(utilityService),
      m_multiRobotComsService(multiRobotComsService),
      m_pollPendingTasksService(pollPendingTasksService),
      m_appState(appState),
      m_strings(strings),
      m_clock(clock),
      m_options(options) {
    onCreate();
    if (pageArgs.pendingTaskId) {
        const auto tasks = m_appState.pendingTasks.value();
        auto found = std::find_if(tasks.begin(), tasks.end(), [&pageArgs](const models::PendingTask& t) {
            return t.id == *pageArgs.pendingTaskId;
        });
        // Keeps a copy, so later changes to the shared list do not alter it. An id that is not in
        // the list leaves no task attached, and the page then works as for a new errand.
        if (found != tasks.end()) m_pendingTask = *found;
    }
    updateStateFromPendingTask();
}

CreatePickupViewModel::~CreatePickupViewModel() {
    // The timer's callback captures this, so it must not fire after the view model is gone.
    if (m_pollingTimer) m_pollingTimer->cancel();
}

void CreatePickupViewModel::launch(std::function<Awaitable<void>()> task) {
    viewModelScope().launch([task = std::move(task), alive = Alive(m_alive)]() -> Awaitable<void> {
        // The first step runs a turn later, when the view model may be gone already.
        if (alive.expired()) co_return;
        // The task object stays in the surrounding closure while its coroutine runs. A task that
        // is itself a coroutine lambda, like the one in reportToSnackbar(), reads its captures
        // from that object after each suspension.
        auto running = task();
        co_await std::move(running);
    });
}

void CreatePickupViewModel::updateStateFromPendingTask() {
    // Points into m_pendingTask, so it is valid only while that is neither reset nor replaced;
    // null when no task is attached or the attached one has no current task.
    const models::RobotTask* currentTask =
        m_pendingTask && m_pendingTask->currentTask ? &*m_pendingTask->currentTask : nullptr;
    update([currentTask](CreatePickupState& next) {
        next.pickupLocation = currentTask ? currentTask->location : std::nullopt;
        // Without arguments to copy, the deliveries stay as they are: on a new page, the one blank
        // delivery on tray 1.
        if (currentTask && currentTask->pickupDeliverArgs)
            next.pickupDeliverArgs = *currentTask->pickupDeliverArgs;
    });
}

// Lifecycle and the one-second check.

void CreatePickupViewModel::onResume() {
    ViewModelWithState::onResume();
    startPollingTimer();
    // Only an attached task needs the shared list kept fresh, because pollTick() compares against
    // it. onPause() cancels the polling whether or not a task is attached.
    if (m_pendingTask) m_pollPendingTasksService.startPollPendingTasksTimer();
}

void CreatePickupViewModel::onPause() {
    ViewModelWithState::onPause();
    if (m_pollingTimer) m_pollingTimer->cancel();
    m_pollingTimer.reset();
    m_pollPendingTasksService.cancelPollPendingTasksTimer();
}

void CreatePickupViewModel::startPollingTimer() {
    // A resume without a pause in between would otherwise leave the earlier timer uncancelled.
    if (m_pollingTimer) m_pollingTimer->cancel();
    m_pollingTimer = std::make_unique<utility::CancellableTimer>(
        mainExecutor(), m_clock, 0, m_options.pollingInterval.count(), [this] { pollTick(); });
    m_pollingTimer->start();
}

// Leaves the page once the attached task has gone from the shared list, for example when it was
// handled elsewhere. With no task attached there is nothing to miss, so a new errand is not closed
// by this, and neither is the success alert after a send, which detaches the task.
void CreatePickupViewModel::pollTick() {
    if (!m_pendingTask) return;
    const auto tasks = m_appState.pendingTasks.value();
    const bool stillThere = std::any_of(tasks.begin(), tasks.end(), [this](const models::PendingTask& t) {
        return t.id == m_pendingTask->id;
    });
    if (!stillThere) update([](CreatePickupState& next) { next.shouldGoBack = true; });
}

// The location picker.

void CreatePickupViewModel::showLocationAlert(CreatePickupViewLocationAlertMode createPickupLocationAlertMode,
                                              std::optional<std::int32_t> selectedDeliveryIndex) {
    // Kept outside the state; onLocationSelected() reads it to know which slot the choice fills.
    m_locationAlertMode = createPickupLocationAlertMode;
    std::vector<Location> highlight;
    // Highlights come from the task as it was attached, not from the deliveries as edited on the
    // page since.
    if (m_pendingTask && m_pendingTask->currentTask && m_pendingTask->currentTask->pickupDeliverArgs) {
        for (const auto& delivery : m_pendingTask->currentTask->pickupDeliverArgs->deliveries)
            highlight.push_back(delivery.deliveryLocation);
    }
    update([&](CreatePickupState& next) {
        // The two slots filter differently, so the list from an earlier opening must not show
        // while the new one is being fetched.
        next.locations.clear();
        next.showLocationAlert = true;
        next.selectedDeliveryIndex = selectedDeliveryIndex;
        next.highlightLocations = std::move(highlight);
    });

    services::LocationFilter filter;
    filter.nonTablesOnly =
        createPickupLocationAlertMode == CreatePickupViewLocationAlertMode::PICKUP_LOCATION;
    filter.excludedLocationTypes = {LocationType::CLEANING, LocationType::CHARGE};
    // The chosen pickup is never offered again, in either slot.
    if (const auto& pickup = state().value().pickupLocation) filter.excludedLocations.push_back(*pickup);
    launch([this, filter, alive = Alive(m_alive)] { return fetchLocations(filter, alive); });
}

// Fetches first and filters afterwards on the main executor. A failure in either step ends in the
// same snackbar message and leaves the picker's list empty. The inner lambda writes to a local of
// this coroutine by reference, which holds because this frame waits for it to finish.
Awaitable<void> CreatePickupViewModel::fetchLocations(services::LocationFilter filter, Alive alive) {
    std::vector<Location> fetched;
    auto fetching = [this, &fetched]() -> Awaitable<void> {
        auto getting = m_utilityService.getLocations(m_multiRobotComsService, false);
        fetched = co_await std::move(getting);
    };
    auto failure = co_await utility::failureOf(fetching());
    if (alive.expired()) co_return;
    if (!failure) {
        // filterLocations() runs outside failureOf(), so what it throws is caught here and handed
        // to the common report below.
        try {
            auto filtered = m_utilityService.filterLocations(fetched, filter);
            update([&filtered](CreatePickupState& next) { next.locations = std::move(filtered); });
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    reportToSnackbar(failure);
}

void CreatePickupViewModel::onLocationSelected(const Location& location) {
    try {
        if (m_locationAlertMode == CreatePickupViewLocationAlertMode::PICKUP_LOCATION) {
            update([&location](CreatePickupState& next) { next.pickupLocation = location; });
            return;
        }
        const auto current = state().value();
        if (!current.selectedDeliveryIndex) return;
        // The change is made on a copy: if the selected index no longer fits the list,
        // positionIn() throws before the state is touched and the staff see the message.
        auto deliveries = current.pickupDeliverArgs.deliveries;
        deliveries[positionIn(deliveries, *current.selectedDeliveryIndex)].deliveryLocation = location;
        update([&deliveries](CreatePickupState& next) {
            next.pickupDeliverArgs = models::PickupDeliverArgs{.deliveries = std::move(deliveries)};
            next.showLocationAlert = false;
        });
    } catch (...) {
        reportToSnackbar(std::current_exception());
    }
}

void CreatePickupViewModel::onClearPickupLocation() {
    update([](CreatePickupState& next) { next.pickupLocation.reset(); });
}

// The deliveries.

void CreatePickupViewModel::onPickupDeliverItemArgs(const models::PickupDeliverArgs& pickupDeliverArgs) {
    update([&pickupDeliverArgs](CreatePickupState& next) { next.pickupDeliverArgs = pickupDeliverArgs; });
}

void CreatePickupViewModel::onAddDelivery() {
    update([](CreatePickupState& next) {
        auto& deliveries = next.pickupDeliverArgs.deliveries;
        // The new delivery goes to the end of the list, whichever tray number it is given.
        deliveries.push_back(blankDelivery(lowestFreeTrayNumber(deliveries)));
    });
}

void CreatePickupViewModel::onDelete(std::int32_t selectedDeliveryIndex) {
    update([selectedDeliveryIndex](CreatePickupState& next) {
        next.showDeleteAlert = true;
        // The location picker writes the same field, so the index belongs to whichever of the two
        // dialogs was opened last.
        next.selectedDeliveryIndex = selectedDeliveryIndex;
    });
}

void CreatePickupViewModel::onConfirmDelete() {
    try {
        const auto current = state().value();
        if (!current.selectedDeliveryIndex) return;
        const auto& deliveries = current.pickupDeliverArgs.deliveries;
        // The index was stored when the dialog opened and is checked again here. If it is 1 and
        // only one delivery is left, positionIn() throws and the list stays whole.
        auto remaining = removeDelivery(deliveries, positionIn(deliveries, *current.selectedDeliveryIndex));
        update([&remaining](CreatePickupState& next) {
            next.pickupDeliverArgs = models::PickupDeliverArgs{.deliveries = std::move(remaining)};
        });
    } catch (...) {
        reportToSnackbar(std::current_exception());
    }
}

// Sending.

void CreatePickupViewModel::onRetry() {
    // Sends from the current state, so edits made after the failure are part of the new attempt.
    sendRequest();
}

void CreatePickupViewModel::sendRequest() {
    // A double tap would otherwise send the errand twice, to two robots.
    if (m_sending) return;
    // Stopped while the errand is on its way. Of the paths below, handleError() starts it again
    // for an attached task; success leaves it stopped, since no task is attached any more.
    m_pollPendingTasksService.cancelPollPendingTasksTimer();
    const auto current = state().value();
    // Tested before m_sending is set, so returning here does not block a later attempt.
    if (!current.pickupLocation) {
        handleError(std::make_exception_ptr(std::runtime_error("taskLocation is null")));
        return;
    }
    update([](CreatePickupState& next) { next.confirmationLoading = true; });

    // Trimmed in the request only: the fields keep what was typed.
    std::vector<Delivery> deliveries;
    for (const auto& delivery : current.pickupDeliverArgs.deliveries) {
        Delivery sent = delivery;
        sent.items.translateForCustomer = trimmed(delivery.items.translateForCustomer);
        sent.items.translateForStaff = trimmed(delivery.items.translateForStaff);
        sent.items.translateToEnglish = trimmed(delivery.items.translateToEnglish);
        // An absent name stays absent, while a name of spaces only is sent as an empty text.
        if (delivery.customerName) sent.customerName = trimmed(*delivery.customerName);
        deliveries.push_back(std::move(sent));
    }
    // Set before the launch because the task starts a turn later, and a second tap could arrive in
    // between.
    m_sending = true;
    launch([this, pickup = *current.pickupLocation, deliveries = std::move(deliveries),
            alive = Alive(m_alive)]() mutable {
        // Moves the captures out, which is why the lambda is mutable and why it may be called only
        // once.
        return sendInBackground(std::move(pickup), std::move(deliveries), alive);
    });
}

Awaitable<void> CreatePickupViewModel::sendInBackground(Location pickupLocation,
                                                        std::vector<Delivery> deliveries, Alive alive) {
    // Clears the flag from a destructor, so success, failure and a cancelled coroutine whose frame
    // is destroyed all allow the next send. The liveness test comes first because self may no
    // longer exist by then.
    struct Done {
        CreatePickupViewModel* self;
        Alive alive;
        ~Done() {
            if (!alive.expired()) self->m_sending = false;
        }
    } done{this, alive};

    std::string success;
    // The reference captures point into the enclosing coroutine, which stays suspended until this
    // one ends. The pickup and the deliveries are moved from here, so they must not be read
    // afterwards.
    auto sending = [this, &pickupLocation, &deliveries, &success, alive]() -> Awaitable<void> {
        models::RobotTask task;
        task.location = std::move(pickupLocation);
        task.actionIntent = models::ActionIntent::PICKUP_DELIVER;
        task.pickupDeliverArgs = models::PickupDeliverArgs{.deliveries = std::move(deliveries)};
        // Carries the customer's context over to the new task; an errand without an attached task
        // keeps the default.
        if (m_pendingTask) task.context = m_pendingTask->customerRequest.context;

        auto asking = robotlink::sendRunRobotAction(
            m_multiRobotComsService,
            robotlink::staffRunRobotActionRequest(
                m_strings, std::move(task), m_pendingTask ? std::optional(m_pendingTask->id) : std::nullopt,
                true));
        auto reply = co_await std::move(asking);
        // m_strings is reached through this, so liveness is tested before the text is built.
        // Returning here is no failure; the caller's own test then ends the send.
        if (alive.expired()) co_return;
        success =
            m_strings.getString(keys::task_accepted_by, {robotlink::acceptingRobot(reply, m_strings).name});
    };
    auto failure = co_await utility::failureOf(sending());
    if (alive.expired()) co_return;
    if (failure) {
        // The attached task and the entered errand are kept, which is what lets onRetry() send
        // them again.
        handleError(failure);
        co_return;
    }

    // One step on the main executor: the one-second check never sees the deleted request still attached.
    if (m_pendingTask) m_appState.deletePendingTask(m_pendingTask->id);
    m_pendingTask.reset();
    update([&success](CreatePickupState& next) {
        // Without a pickup location isConfirmable() turns false, so the errand just sent is not
        // offered for sending again.
        next.pickupLocation.reset();
        closeDialogs(next);
        next.successAlertMsg = std::move(success);
    });
}

// Failures and dialogs.

void CreatePickupViewModel::handleError(const std::exception_ptr& error) {
    const std::string message = utility::readableMessage(error);
    Log::e(message, error, logTag());
    update([&message](CreatePickupState& next) {
        // Closing comes first because it clears errorAlert; the other way round the new message
        // would be lost. It also ends the loading indicator that sendRequest() switched on.
        closeDialogs(next);
        next.errorAlert = message;
    });
    if (m_pendingTask) m_pollPendingTasksService.startPollPendingTasksTimer();
}

void CreatePickupViewModel::reportToSnackbar(const std::exception_ptr& error) {
    const std::string message = utility::readableMessage(error);
    Log::e(message, error, logTag());
    // The emission has to be awaited and the callers include plain functions, so it gets a task of
    // its own. The message is captured by value because this function returns before the task
    // runs.
    launch([this, message]() -> Awaitable<void> {
        auto emitting = m_showSnackbarError.emit(message);
        co_await std::move(emitting);
    });
}

void CreatePickupViewModel::onDismissAlerts() {
    // The errand stays as entered, so after an error the staff can go on editing it.
    update(closeDialogs);
}

void CreatePickupViewModel::onSuccessDismiss() {
    const bool attached = m_pendingTask.has_value();
    update([attached](CreatePickupState& next) {
        closeDialogs(next);
        if (attached)
            next.goToPendingTasksView = true;
        else
            next.shouldGoBack = true;
    });
}

}  // namespace tallyvane::views::create_pickup
