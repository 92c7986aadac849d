/*
 * Turns the shared list of requests into drawable rows and carries out deletion, refresh and the
 * permission question. Poller callbacks, AppState subscriptions and resuming all lead to
 * syncWithAppState, which rebuilds list, count, rows and loading flag together. Work that has to
 * wait runs as coroutines in the view model's scope; each takes a weak token and checks it after a
 * suspension before touching members again. Deleting first tells the server, then edits AppState's
 * list, so the screen follows the store rather than its own copy.
 */
#include "core/views/pending_tasks/PendingTasksViewModel.h"

#include "core/printing_text/TimeText.h"
#include "core/robotlink/RequestPayloads.h"
#include "core/robotlink/ZorvClientMessage.h"
#include "core/utility/Log.h"
#include "core/utility/RandomId.h"
#include "core/utility/TextRules.h"
#include "core/utility/Utility.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <utility>

namespace tallyvane::views::pending_tasks {

using utility::Awaitable;
using utility::Log;

std::string requestDescription(const models::PendingTask& task) {
    const auto& summary = task.customerRequest.summary;
    // Equal texts are shown once: "Water" and "Water" give "Water", while staff text "Agua" with
    // English "Water" gives "Agua (Water)".
    if (summary.translateToEnglish == summary.translateForStaff) return summary.translateForStaff;
    return summary.translateForStaff + " (" + summary.translateToEnglish + ")";
}

PendingTasksViewModel::PendingTasksViewModel(robotlink::IMultiRobotComsClient& multiRobotComsService,
                                             robotlink::IPollPendingTasksService& pollPendingTasksService,
                                             tallyvane::app::AppState& appState,
                                             platform::INotificationPermission& notifications,
                                             utility::MainExecutor main, utility::IClock& clock,
                                             Options options)
    : ViewModelWithState(std::move(main)),
      m_multiRobotComsService(multiRobotComsService),
      m_pollPendingTasksService(pollPendingTasksService),
      m_appState(appState),
      m_notifications(notifications),
      m_clock(clock),
      m_options(options) {
    onCreate();
    // The poller calls these from its own executor: they only hand over to the main executor, and stay
    // harmless when a call is already under way as the view model goes.
    m_stateListener = std::make_shared<const std::function<void(bool)>>(
        [main = mainExecutor(), alive = Alive(m_alive), self = this](bool fetching) {
            // The token is tested after the hop to the main executor, not before it, because the
            // view model may go while the call is queued. The raw pointer is used only once that
            // test has passed.
            utility::asio::post(main, [alive, self, fetching] {
                if (!alive.expired()) self->onGetPendingTasksState(fetching);
            });
        });
    m_errorListener = std::make_shared<const std::function<void(const std::exception_ptr&)>>(
        [main = mainExecutor(), alive = Alive(m_alive), self = this](const std::exception_ptr& e) {
            utility::asio::post(main, [alive, self, e] {
                if (!alive.expired()) self->onError(e);
            });
        });
    // The same handles are kept in members, since removeListeners passes them back to the poller
    // to unregister.
    m_pollPendingTasksService.addOnGetPendingTasksState(m_stateListener);
    m_pollPendingTasksService.addErrorListener(m_errorListener);
    syncWithAppState();
    // The subscriptions hand their values over on the main executor and end with the view model.
    m_tasksSubscription = m_appState.pendingTasks.subscribe(
        mainExecutor(), [this](const std::vector<models::PendingTask>&) { syncWithAppState(); });
    m_loadedSubscription =
        m_appState.pendingTasksLoaded.subscribe(mainExecutor(), [this](bool) { syncWithAppState(); });
}

PendingTasksViewModel::~PendingTasksViewModel() {
    removeListeners();
}

// Runs from onDestroy and again from the destructor, so every step here has to tolerate being
// repeated.
void PendingTasksViewModel::removeListeners() {
    m_tasksSubscription.cancel();
    m_loadedSubscription.cancel();
    m_pollPendingTasksService.removeOnGetPendingTasksState(m_stateListener);
    m_pollPendingTasksService.removeErrorListener(m_errorListener);
}

void PendingTasksViewModel::onResume() {
    ViewModelWithState::onResume();
    syncWithAppState();
    // The questions may take a while (a desktop service that is slow to answer): polling does not wait.
    viewModelScope().launch(requestNotificationPermissionIfOpen(m_alive));
    m_pollPendingTasksService.startPollPendingTasksTimer();
}

// Two questions are asked in turn: a granted permission ends it at once, and one that can no
// longer be requested ends it before anything is emitted. The token is checked after each answer
// because the view model may have gone during the wait.
Awaitable<void> PendingTasksViewModel::requestNotificationPermissionIfOpen(Alive alive) {
    auto asking = m_notifications.isNotificationPermissionGranted();
    const bool granted = co_await std::move(asking);
    if (granted || alive.expired()) co_return;
    auto askingAgain = m_notifications.canRequestNotificationPermission();
    const bool requestable = co_await std::move(askingAgain);
    if (!requestable || alive.expired()) co_return;
    Log::i("Requesting notification permission...");
    auto emitting = m_requestedNotificationPermission.emit(true);
    co_await std::move(emitting);
}

void PendingTasksViewModel::onPause() {
    ViewModelWithState::onPause();
    m_pollPendingTasksService.cancelPollPendingTasksTimer();
}

void PendingTasksViewModel::onDestroy() {
    ViewModelWithState::onDestroy();
    removeListeners();
}

void PendingTasksViewModel::syncWithAppState() {
    auto tasks = m_appState.pendingTasks.value();
    const auto timeFormat = m_appState.userSettings().timeFormat;
    // Looked up once per list: finding the device's zone reads the file system.
    const date::time_zone& zone = printing_text::currentTimeZone();
    std::vector<PendingTaskRow> rows;
    rows.reserve(tasks.size());
    for (const auto& task : tasks) {
        rows.push_back(
            {.id = task.id,
             .description = requestDescription(task),
             .timeText = printing_text::humanReadableTimeOnly(task.createdAt, false, timeFormat, zone),
             .acknowledged = task.acknowledged});
    }
    // An empty list alone does not mean loading: once the loaded flag is set, zero tasks is a real
    // result and the flag here stays false.
    const bool loading = tasks.empty() && !m_appState.pendingTasksLoaded.value();
    updateState([&](PendingTasksState& next) {
        next.loadingPendingTasks = loading;
        // The count must be read before the next line moves the list away. The rows were built
        // earlier for the same reason.
        next.numTasks = static_cast<std::int32_t>(tasks.size());
        next.pendingTasks = std::move(tasks);
        next.rows = std::move(rows);
    });
}

// Called with true and false around a fetch; the list is copied in both cases, so rows and the
// refreshing flag do not drift apart.
void PendingTasksViewModel::onGetPendingTasksState(bool fetching) {
    updateState([fetching](PendingTasksState& next) { next.refreshingData = fetching; });
    syncWithAppState();
}

void PendingTasksViewModel::onError(const std::exception_ptr& e) {
    viewModelScope().launch(showSnackbarError(e, m_alive));
}

Awaitable<void> PendingTasksViewModel::showSnackbarError(std::exception_ptr e, Alive alive) {
    // A cancelled poll produces no toast.
    if (alive.expired() || utility::isCancellation(e)) co_return;
    auto emitting = m_snackbarError.emit(utility::readableMessage(e));
    co_await std::move(emitting);
}

void PendingTasksViewModel::showDeleteAlert(const models::PendingTask& item) {
    updateState([&item](PendingTasksState& next) {
        next.showDeleteAlert = true;
        next.taskToDelete = item;
        // A blank description becomes "<null>", so the dialog always has something to name.
        next.taskToDeleteDescription = utility::getValueOrNull(requestDescription(item));
    });
}

// Leaves taskToDelete and its description in place, so a deletion already confirmed does not
// depend on the dialog staying open.
void PendingTasksViewModel::dismissAlerts() {
    updateState([](PendingTasksState& next) {
        next.showDeleteAlert = false;
        next.showDeletingAlert = false;
        next.errorAlert.reset();
    });
}

void PendingTasksViewModel::confirmDeleteAlert() {
    viewModelScope().launch(deletePendingTask(m_alive));
}

Awaitable<void> PendingTasksViewModel::deletePendingTask(Alive alive) {
    if (alive.expired()) co_return;
    // A copy, because showDeleteAlert may select another request while the send is suspended; the
    // removal below must match the id that was sent.
    const auto task = state().value().taskToDelete;
    if (!task) co_return;
    std::exception_ptr failure;
    try {
        updateState([](PendingTasksState& next) { next.showDeletingAlert = true; });
        robotlink::ZorvClientMessage message{
            .id = utility::generateRandomId(),
            .type = robotlink::ZorvClientMessageType::DeletePendingTask,
            .deletePendingTaskRequest = robotlink::DeletePendingTaskRequest{task->id}};
        auto sending = m_multiRobotComsService.sendMessageToServer(std::move(message), false);
        co_await std::move(sending);
        if (alive.expired()) co_return;
        // The list is read after the send, so changes that arrived during the wait are kept. With
        // A, B and C listed and B deleted, A and C go back to AppState. If the send throws, none
        // of this runs and the request stays listed.
        auto remaining = state().value().pendingTasks;
        std::erase_if(remaining, [&task](const models::PendingTask& t) { return t.id == task->id; });
        m_appState.pendingTasks.setValue(std::move(remaining));
        // Refreshes the rows before the dialogs close, whenever the subscription happens to
        // deliver the same change.
        syncWithAppState();
        dismissAlerts();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || alive.expired()) co_return;
    Log::e("Failed to delete pending task", failure);
    // Must precede setting errorAlert, because dismissAlerts also clears that field and would wipe
    // the new text.
    dismissAlerts();
    const std::string text = utility::readableMessage(failure);
    updateState([&text](PendingTasksState& next) { next.errorAlert = text; });
}

void PendingTasksViewModel::onRefresh(std::function<void()> onComplete) {
    viewModelScope().launch(refresh(std::move(onComplete), m_alive));
}

// Waits the configured delay, then fetches through the shared poller. The callback is skipped if
// the view model has gone by either check, and an empty callback is allowed.
Awaitable<void> PendingTasksViewModel::refresh(std::function<void()> onComplete, Alive alive) {
    co_await m_clock.sleepFor(m_options.refreshDelay);
    if (alive.expired()) co_return;
    // Progress and failures reach the listeners; a cancelled fetch ends the refresh here.
    auto fetching = m_pollPendingTasksService.getPendingTasks();
    co_await std::move(fetching);
    if (alive.expired()) co_return;
    if (onComplete) onComplete();
}

}  // namespace tallyvane::views::pending_tasks
