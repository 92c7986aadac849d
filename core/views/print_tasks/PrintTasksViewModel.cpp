/*
 * Runs the prints tab: it polls the print queue and the print history, turns them into rows, and
 * carries out deletions, reprints, previews and the printing switch. The public methods are thin;
 * the work sits in Core, which coroutines hold through a shared pointer so that it stays alive
 * while they wait. Results reach the screen as edits of one observable state, and toasts go out
 * through event streams. Held reprint buttons and the recording request live beside the state
 * under a mutex. Polling starts with onResume and stops with onPause, while other started work
 * runs on until the destructor cancels its scope.
 */
#include "core/views/print_tasks/PrintTasksViewModel.h"

#include "core/models/StringKeys.h"
#include "core/printing_text/ReceiptText.h"
#include "core/robotlink/RequestPayloads.h"
#include "core/robotlink/ZorvClientMessage.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/EditCopy.h"
#include "core/utility/Log.h"
#include "core/utility/RandomId.h"
#include "core/utility/TextForm.h"
#include "core/utility/TextRules.h"
#include "core/utility/Utility.h"
#include "core/views/print_tasks/PrintTaskRows.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

namespace tallyvane::views::print_tasks {

using models::PrinterConnectionStatus;
using models::PrintTask;
using utility::Awaitable;
using utility::Log;

// Labels and order are written out by hand, not taken from the described members, so a renamed or
// added field reaches this text only when it is changed here too.
std::string PrintTasksState::textForm() const {
    auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
    return "PrintTasksState(numTasks=" + std::to_string(numTasks) +
           ", currentPrintTasks=" + utility::toText(currentPrintTasks) +
           ", showDeleteAlert=" + flag(showDeleteAlert) +
           ", printTaskToDelete=" + utility::toText(printTaskToDelete) +
           ", showDeleteAllAlert=" + flag(showDeleteAllAlert) +
           ", printPreviewRequestNumber=" + std::to_string(printPreviewRequestNumber) +
           ", printPreviewTitle=" + printPreviewTitle +
           ", printPreviewConfigName=" + utility::toText(printPreviewConfigName) +
           ", printPreviewCustomerRequest=" + utility::toText(printPreviewCustomerRequest) +
           ", isPrintPreviewLoading=" + flag(isPrintPreviewLoading) +
           ", showPrintPreview=" + flag(showPrintPreview) +
           ", segmentedButtonOptions=" + utility::toText(segmentedButtonOptions) +
           ", printTasksMode=" + utility::toText(printTasksMode) +
           ", oldPrintTasks=" + utility::toText(oldPrintTasks) +
           ", remotePrints=" + utility::toText(remotePrints) +
           ", recordingUrl=" + utility::toText(recordingUrl) + ", hasRecording=" + flag(hasRecording) +
           ", refreshingData=" + flag(refreshingData) + ", printingEnabled=" + flag(printingEnabled) + ")";
}

namespace {

// numTasks follows the mode and the list it names.
void recount(PrintTasksState& s) {
    // With 3 queued tasks, 10 old ones and the mode OldPrintTasks, numTasks becomes 10. Any value
    // an edit wrote into numTasks itself is overwritten.
    const std::size_t count = s.printTasksMode == PrintTasksMode::CurrentPrintTasks
                                  ? s.currentPrintTasks.size()
                              : s.printTasksMode == PrintTasksMode::OldPrintTasks ? s.oldPrintTasks.size()
                                                                                  : s.remotePrints.size();
    s.numTasks = static_cast<std::int32_t>(count);
}

// A missing connection, a missing service name and a blank one all count as having no robot
// server.
bool hasRobotServerName(const models::UserSettings& settings) {
    const auto& config = settings.currentRobotServerConnectionConfig;
    return config && config->serviceName && !utility::isBlank(*config->serviceName);
}

// The result is never empty, because RemotePrints is added without a condition; updateUI relies on
// that when it takes the front. A connected printer without a server name gives CurrentPrintTasks
// and RemotePrints, and with neither only RemotePrints is left.
std::vector<PrintTasksMode> offeredModes(PrinterConnectionStatus printer,
                                         const models::UserSettings& settings) {
    std::vector<PrintTasksMode> modes;
    if (printer == PrinterConnectionStatus::CONNECTED) modes.push_back(PrintTasksMode::CurrentPrintTasks);
    if (hasRobotServerName(settings)) modes.push_back(PrintTasksMode::OldPrintTasks);
    modes.push_back(PrintTasksMode::RemotePrints);
    return modes;
}

}  // namespace

// Holds everything that background work needs, so a coroutine keeps this object and not the view
// model itself. The services are held by reference and must outlive it.
struct PrintTasksViewModel::Core {
    // lifetimeScope reads the member contexts, not the parameter that was moved from, so contexts
    // must stay declared before it.
    Core(storage::IOldPrintTaskRepository& history, robotlink::IMultiRobotComsClient& robotClient,
         printing::IPrinterService& printer, storage::DataStoreRepository& preferences,
         tallyvane::app::AppState& store, platform::ButtonActions& buttons,
         const resources::IStringTable& texts, platform::INotificationPermission* notificationPermission,
         utility::CoroutineContextProvider executors, utility::IClock& time, Options durations)
        : repository(history),
          client(robotClient),
          printerService(printer),
          dataStore(preferences),
          appState(store),
          buttonActions(buttons),
          strings(texts),
          notifications(notificationPermission),
          contexts(std::move(executors)),
          clock(time),
          options(std::move(durations)),
          lifetimeScope(utility::getNewCoroutineScope(contexts.io, "PrintTasksViewModel")) {}

    // One atomic change of the state, made on a copy; the count always follows.
    template <typename Edit>
    void updateState(Edit edit) {
        // An edit may be run more than once, so it must give the same result each time and must
        // not move out of what it captures. refreshHistory has to move its lists and therefore
        // uses state.update instead.
        utility::editCopy(state, [&edit](PrintTasksState& s) {
            edit(s);
            recount(s);
        });
    }

    // Takes the mutex on each call, also from inside state edits. Code that already holds the
    // mutex must therefore not edit the state: the mutex is not recursive, and the edit could wait
    // for it forever.
    bool reprintHeld(const std::string& id) const {
        std::lock_guard lock(mutex);
        return heldReprints.contains(id);
    }

    // A hold is read inside the edit, so a list read before a tap cannot bring its button back.
    void applyHolds(std::vector<PrintTaskRow>& rows) const {
        for (PrintTaskRow& row : rows) row.reprintEnabled = !reprintHeld(row.printTaskId);
    }
    // A list whose buttons already follow the holds stays the list it is, shared with the state it came from.
    void applyHolds(utility::SharedList<PrintTaskRow>& rows) const {
        // A row is right when enabled and held are opposites, so equal values mark it stale:
        // enabled while held, or disabled after the hold has ended.
        const auto stale = [this](const PrintTaskRow& row) {
            return row.reprintEnabled == reprintHeld(row.printTaskId);
        };
        if (std::none_of(rows.begin(), rows.end(), stale)) return;
        // Other copies of the state may share this list, so the flags are changed in a copy of the
        // rows, which then replaces the list.
        std::vector<PrintTaskRow> held = rows;
        applyHolds(held);
        rows = std::move(held);
    }
    void applyHolds(PrintTasksState& s) const {
        applyHolds(s.currentRows);
        applyHolds(s.oldRows);
        applyHolds(s.remoteRows);
    }

    // Works in two halves. The queue is read in a coroutine and arrives in a later edit, while the
    // offered modes and the printer flags are set before this returns. The caller passes the
    // shared pointer to this same object, which the coroutine keeps until the read is done.
    void updateUI(const std::shared_ptr<Core>& self) {
        lifetimeScope.launch([self]() -> Awaitable<void> {
            auto reading = self->appState.getPrintTasks();
            const utility::SharedList<PrintTask> tasks = co_await std::move(reading);
            // The rows are built before the edit, so a repeated edit only assigns finished lists
            // again.
            const utility::SharedList<PrintTaskRow> rows =
                printTaskRows(tasks, false, self->appState.userSettings(), self->strings);
            self->updateState([&](PrintTasksState& s) {
                s.currentPrintTasks = tasks;
                s.currentRows = rows;
                self->applyHolds(s.currentRows);
            });
        });
        // Read once, so the offered modes and both printer flags below come from the same status.
        const PrinterConnectionStatus printer = appState.printerConnectionStatus.value();
        const std::vector<PrintTasksMode> options = offeredModes(printer, appState.userSettings());
        const bool buyPrinter = !utility::isBlank(config::BUY_PRINTER_LINK());
        updateState([&](PrintTasksState& s) {
            if (s.segmentedButtonOptions != options) s.segmentedButtonOptions = options;
            // A mode that is no longer offered gives way to the first one that is. If the printer
            // disconnects while the queue is shown and there is no server name, the mode becomes
            // RemotePrints and the count follows that list.
            if (std::find(options.begin(), options.end(), s.printTasksMode) == options.end())
                s.printTasksMode = options.front();
            // The two flags are not opposites: a status that is neither CONNECTED nor DISCONNECTED
            // sets both to false.
            s.printerConnected = printer == PrinterConnectionStatus::CONNECTED;
            s.noPrinterSetUp = printer == PrinterConnectionStatus::DISCONNECTED;
            s.showBuyPrinter = buyPrinter;
        });
    }

    // Reads the history for the current connection and splits it into the robot server's prints
    // and the cloud's. It then publishes both lists with their rows, but only if something
    // changed. It takes no shared pointer, so the caller has to keep this object alive until it
    // ends, as pollTick does.
    Awaitable<void> refreshHistory() {
        // One copy of the settings serves the query and the rows, even if the settings change
        // during the read.
        const models::UserSettings settings = appState.userSettings();
        const auto& config = settings.currentRobotServerConnectionConfig;
        auto reading = repository.getAll(config ? config->organizationId : std::nullopt,
                                         config ? config->serviceName : std::nullopt);
        std::vector<PrintTask> all = co_await std::move(reading);
        // Split in place: the robot server's prints stay in the vector read and the cloud's move to one of
        // their exact size, so no list is built by growing (each step would leave its old block behind).
        std::vector<PrintTask> remote;
        remote.reserve(static_cast<std::size_t>(std::count_if(
            all.begin(), all.end(), [](const PrintTask& t) { return t.remotePrintId.has_value(); })));
        // kept is the next free slot for a print that stays. For A, r1, B, r2, C, where r1 and r2
        // are remote, A stays in slot 0, B moves to 1 and C to 2. kept ends at 3, and the erase
        // drops the two leftover slots. Both lists keep the order in which they were read.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].remotePrintId) {
                remote.push_back(std::move(all[i]));
                continue;
            }
            // Skipped while no remote print has come before, since the element would otherwise be
            // moved onto itself.
            if (i != kept) all[kept] = std::move(all[i]);
            ++kept;
        }
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(kept), all.end());
        std::vector<PrintTask> old = std::move(all);
        std::vector<PrintTaskRow> oldRows = printTaskRows(old, false, settings, strings);
        std::vector<PrintTaskRow> remoteRows = printTaskRows(remote, true, settings, strings);
        // Only a refresh changes these lists, so a read that matches what the state shows (with the holds as
        // they are now) leaves the state alone instead of copying and comparing all of it every second.
        applyHolds(oldRows);
        applyHolds(remoteRows);
        {
            const auto shown = state.snapshot();
            // The rows are compared as well as the tasks, because a changed connection name or
            // time format alters rows whose tasks are the same.
            if (shown->oldPrintTasks == old && shown->remotePrints == remote && shown->oldRows == oldRows &&
                shown->remoteRows == remoteRows)
                co_return;
        }
        // One step under the value's lock rather than an edit that may be tried again, so the lists read move
        // into the state instead of being copied (a copy would leave a whole history's memory behind on the
        // reading thread). The holds are read inside it, so a list read before a tap cannot bring its button
        // back.
        state.update([&](const PrintTasksState& current) {
            // Starts from the state as it is now, not from the snapshot compared above, so edits
            // made in between survive; only the four history lists are replaced.
            PrintTasksState next = current;
            next.oldPrintTasks = std::move(old);
            next.remotePrints = std::move(remote);
            next.oldRows = std::move(oldRows);
            next.remoteRows = std::move(remoteRows);
            applyHolds(next.oldRows);
            applyHolds(next.remoteRows);
            // This path does not go through updateState, so the count has to be brought up to date
            // here.
            recount(next);
            return next;
        });
    }

    // Only the visibility flags change. The chosen task, the preview and the recording stay until
    // another selection replaces or clears them.
    void dismissAlerts() {
        updateState([](PrintTasksState& s) {
            s.showDeleteAlert = false;
            s.showDeleteAllAlert = false;
            s.showPrintPreview = false;
        });
    }

    // Deleting means marking the tasks as printed in the history and then taking them out of the
    // queue. The history comes first: if storing throws, no task has left the queue and the robot
    // server is told nothing. The shared pointer is taken by value so that this object outlives
    // the awaits.
    Awaitable<void> deleteTasks(std::shared_ptr<Core> self, std::vector<PrintTask> tasks) {
        if (tasks.empty()) co_return;
        // One instant for the whole batch, so the history and the robot server get the same time
        // for each task.
        const utility::Instant now = clock.now();
        std::vector<robotlink::UpdatePrintLastPrinted> items;
        std::vector<PrintTask> printed;
        for (const PrintTask& task : tasks) {
            // The mark goes on a copy; the removal below still gets the task as the caller passed
            // it.
            printed.push_back(task);
            printed.back().lastPrintedAt = now;
            items.push_back({.printId = task.id, .lastPrintedAt = now});
        }
        // One transaction: the history holds all of them as printed, or none.
        auto storing = repository.upsertAll(std::move(printed));
        co_await std::move(storing);
        for (const PrintTask& task : tasks) {
            auto removing = appState.removePrintTask(task);
            co_await std::move(removing);
        }
        // Not waited for: the deletion stands whatever the robot server answers.
        lifetimeScope.launch([self, items = std::move(items)]() -> Awaitable<void> {
            robotlink::ZorvClientMessage message{
                .id = utility::generateRandomId(),
                .type = robotlink::ZorvClientMessageType::UpdatePrintsLastPrinted};
            message.updatePrintsLastPrintedRequest = robotlink::UpdatePrintsLastPrintedRequest{items};
            auto sending = self->client.sendMessageToServer(std::move(message), false);
            co_await std::move(sending);
        });
        dismissAlerts();
        // Reads the queue again, so the removed tasks leave the screen without waiting for the
        // next tick.
        updateUI(self);
    }

    // Takes the text by value because the coroutine may outlive the caller's string. The stream is
    // only referenced: it is a member of this object, so whoever starts the emission must keep the
    // object alive.
    Awaitable<void> emitText(utility::EventStream<std::string>& stream, std::string text) {
        try {
            auto emitting = stream.emit(std::move(text));
            co_await std::move(emitting);
        } catch (...) {
            // Only a cancellation ends an emission early.
        }
    }

    Awaitable<void> showToastError(std::exception_ptr error) {
        auto showing = emitText(errorToasts, utility::readableMessage(error));
        co_await std::move(showing);
    }

    // For callers that are not coroutines and cannot await the toast, such as the print service's
    // error listener.
    void showToastErrorLater(const std::shared_ptr<Core>& self, std::exception_ptr error) {
        lifetimeScope.launch([self, error]() -> Awaitable<void> {
            auto showing = self->showToastError(error);
            co_await std::move(showing);
        });
    }

    // Asks the queue to take the task, then reports the outcome in one toast. The connection was
    // checked by onReprint beforehand, but it can change before the queue answers, so a refusal
    // looks at the status again to choose its message.
    Awaitable<void> reprint(std::shared_ptr<Core> self, PrintTask task) {
        auto adding = appState.addPrintTask(std::move(task));
        const bool accepted = co_await std::move(adding);
        // The queue is read again before the toast is awaited, whatever the answer was.
        updateUI(self);
        if (accepted) {
            auto showing =
                emitText(successToasts, strings.getString(models::keys::successfully_added_to_print_tasks));
            co_await std::move(showing);
            co_return;
        }
        // Refused: the printer went away meanwhile, or the queue already holds the task. This mends the
        // documented behaviour, which shows the success toast whatever the queue answers: a refusal is not a
        // success, and that toast would tell staff a receipt is on its way when none is.
        const std::string reason =
            appState.printerConnectionStatus.value() != PrinterConnectionStatus::CONNECTED
                ? std::string(kPrinterNotConnected)
                : strings.getString(models::keys::print_task_already_queued);
        // The reason is wrapped in an exception so that it takes the same path to the screen as
        // other errors.
        auto showing = showToastError(std::make_exception_ptr(std::runtime_error(reason)));
        co_await std::move(showing);
    }

    // Disables the task's reprint button at once and enables it again after options.reprintHold.
    // The held ids are the source and the rows only mirror them, which lets lists read in the
    // meantime pick up the hold. A second hold on the same id adds no entry, so the first one to
    // run out releases it.
    void holdReprint(const std::shared_ptr<Core>& self, const std::string& id) {
        {
            // The lock must end before the edit below, which takes the same mutex for the rows it
            // checks.
            std::lock_guard lock(mutex);
            heldReprints.insert(id);
        }
        updateState([&](PrintTasksState& s) { applyHolds(s); });
        lifetimeScope.launch([self, id]() -> Awaitable<void> {
            co_await self->clock.sleepFor(self->options.reprintHold);
            {
                std::lock_guard lock(self->mutex);
                self->heldReprints.erase(id);
            }
            // Checks the rows of all three lists again, now without this id; tasks still held by
            // other taps stay disabled.
            self->updateState([&](PrintTasksState& s) { self->applyHolds(s); });
        });
    }

    // The busy flag goes up before the coroutine starts. The fetch follows after
    // options.refreshDelay.
    void onRefresh(const std::shared_ptr<Core>& self) {
        Log::i("onRefresh");
        updateState([](PrintTasksState& s) { s.refreshingData = true; });
        lifetimeScope.launch([self]() -> Awaitable<void> {
            try {
                co_await self->clock.sleepFor(self->options.refreshDelay);
                auto refreshing = self->printerService.refreshPrints();
                co_await std::move(refreshing);
            } catch (...) {
                const std::exception_ptr failure = std::current_exception();
                // A cancellation is the normal end of the scope, so it is not logged as an error.
                if (!utility::isCancellation(failure)) Log::e("Failed to refresh prints", failure);
            }
            // Reached after success, failure and cancellation alike, because the handler above
            // lets nothing through; otherwise a failed fetch would leave the tab marked as
            // refreshing.
            self->updateState([](PrintTasksState& s) { s.refreshingData = false; });
        });
    }

    // Needs a non-null notifications pointer, which onResume checks first. It emits only when the
    // permission is missing and can still be requested; showing the request is left to whoever
    // listens to the stream.
    Awaitable<void> askForNotifications() {
        auto asking = notifications->isNotificationPermissionGranted();
        if (co_await std::move(asking)) co_return;
        auto possible = notifications->canRequestNotificationPermission();
        if (!co_await std::move(possible)) co_return;
        Log::i("Requesting notification permission...");
        try {
            auto emitting = notificationRequests.emit(true);
            co_await std::move(emitting);
        } catch (...) {
            // Only a cancellation ends an emission early.
        }
    }

    static constexpr std::string_view kPrinterNotConnected = "Printer not connected";

    storage::IOldPrintTaskRepository& repository;
    robotlink::IMultiRobotComsClient& client;
    printing::IPrinterService& printerService;
    storage::DataStoreRepository& dataStore;
    tallyvane::app::AppState& appState;
    platform::ButtonActions& buttonActions;
    const resources::IStringTable& strings;
    // The one service that may be null; without it, no permission is asked for.
    platform::INotificationPermission* const notifications;
    const utility::CoroutineContextProvider contexts;
    utility::IClock& clock;
    const Options options;

    utility::ObservableValue<PrintTasksState> state;
    utility::EventStream<std::string> successToasts;
    utility::EventStream<std::string> errorToasts;
    utility::EventStream<bool> notificationRequests;
    // Guards heldReprints and recording. It is mutable because the const reprintHeld has to lock
    // it.
    mutable std::mutex mutex;
    // Ids of the tasks whose reprint button waits out its hold.
    std::set<std::string> heldReprints;
    // The previewed task's recording; kept out of the state, which has a text form.
    std::optional<models::RecordingRequest> recording;
    // Work started by the user, a tick or a listener; it ends with the view model, not with a pause.
    utility::CoroutineScope lifetimeScope;
};

// Builds Core first, since the timer takes its period from Core's options, then connects the
// sources of change: printer errors, settings and printer status. Polling does not start here but
// in onResume.
PrintTasksViewModel::PrintTasksViewModel(
    storage::IOldPrintTaskRepository& oldPrintTaskRepository,
    robotlink::IMultiRobotComsClient& multiRobotComsService, printing::IPrinterService& printerService,
    storage::DataStoreRepository& dataStoreRepository, tallyvane::app::AppState& appState,
    platform::ButtonActions& buttonActions, const resources::IStringTable& strings,
    platform::INotificationPermission* notifications, utility::CoroutineContextProvider contexts,
    utility::IClock& clock, Options options)
    : ViewModelWithLifecycle(contexts.main),
      m_core(std::make_shared<Core>(oldPrintTaskRepository, multiRobotComsService, printerService,
                                    dataStoreRepository, appState, buttonActions, strings, notifications,
                                    contexts, clock, std::move(options))),
      // The first tick is run by startPollTasksTimer itself; the timer takes the ones after it.
      m_pollTimer(contexts.main, clock, m_core->options.pollPeriod.count(),
                  m_core->options.pollPeriod.count(), [this] { pollTick(); }) {
    onCreate();
    // The print service calls the listener from its own tasks: the toast is shown from ours.
    m_errorListener = std::make_shared<const std::function<void(const std::exception_ptr&)>>(
        [weak = std::weak_ptr<Core>(m_core)](const std::exception_ptr& error) {
            // The weak pointer keeps the print service from holding Core alive; an error that
            // arrives after Core is gone is dropped.
            if (auto core = weak.lock()) core->showToastErrorLater(core, error);
        });
    printerService.addErrorListener(m_errorListener);
    // Every value of the settings, the current one first, fetches new prints.
    m_settingsSubscription = appState.userSettingsState.subscribe(
        contexts.main, [this](const models::UserSettings&) { onRefresh(); });
    // The printer's state decides the offered modes and the header, so a change shows at once.
    m_printerSubscription = appState.printerConnectionStatus.subscribe(
        contexts.main, [this](const models::PrinterConnectionStatus&) { updateUI(); });
    updateUI();
}

// The subscriptions and the timer call back through a plain this, so they are cancelled first.
// Coroutines hold Core instead, which may live a little longer than this object until the
// cancelled work lets go of it.
PrintTasksViewModel::~PrintTasksViewModel() {
    m_settingsSubscription.cancel();
    m_printerSubscription.cancel();
    m_pollTimer.cancel();
    // onDestroy may already have removed the listener; the flag prevents a second removal.
    if (!m_listenerRemoved) m_core->printerService.removeErrorListener(m_errorListener);
    m_core->lifetimeScope.cancel();
}

const utility::ObservableValue<PrintTasksState>& PrintTasksViewModel::state() const {
    return m_core->state;
}

const utility::EventStream<std::string>& PrintTasksViewModel::successToastMessages() const {
    return m_core->successToasts;
}

const utility::EventStream<std::string>& PrintTasksViewModel::errorToastMessages() const {
    return m_core->errorToasts;
}

const utility::EventStream<bool>& PrintTasksViewModel::requestedNotificationPermission() const {
    return m_core->notificationRequests;
}

// Returns a copy made under the lock, or nothing when the previewed task has no recording.
std::optional<models::RecordingRequest> PrintTasksViewModel::recordingRequest() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->recording;
}

// Returns null when the options carry no factory for the section, so the caller has to check.
std::unique_ptr<print_preview::RecordingSection> PrintTasksViewModel::makeRecordingSection() const {
    if (!m_core->options.recordingSection) return nullptr;
    std::unique_ptr<print_preview::RecordingSection> section = m_core->options.recordingSection();
    // A download that fails after its dialog was closed is told on this screen, as an error.
    section->setUnseenFailureHandler([weak = std::weak_ptr<Core>(m_core)] {
        auto core = weak.lock();
        if (!core) return;
        core->lifetimeScope.launch([core]() -> Awaitable<void> {
            auto showing =
                core->emitText(core->errorToasts, core->strings.getString(models::keys::download_failed));
            co_await std::move(showing);
        });
    });
    return section;
}

// Stops polling and the error listener only. The subscriptions and running coroutines last until
// the destructor.
void PrintTasksViewModel::onDestroy() {
    ViewModelWithLifecycle::onDestroy();
    m_pollTimer.cancel();
    if (!m_listenerRemoved) m_core->printerService.removeErrorListener(m_errorListener);
    m_listenerRemoved = true;
}

// Only the ticks stop. The subscriptions stay active, so a settings change still starts a refresh
// while paused.
void PrintTasksViewModel::onPause() {
    ViewModelWithLifecycle::onPause();
    m_pollTimer.cancel();
}

// Restarts polling, asks the printer service for new prints and loads the stored printing switch.
// None of these waits for the others, so their edits can arrive in any order.
void PrintTasksViewModel::onResume() {
    ViewModelWithLifecycle::onResume();
    auto core = m_core;
    if (core->notifications) {
        core->lifetimeScope.launch([core]() -> Awaitable<void> {
            auto asking = core->askForNotifications();
            co_await std::move(asking);
        });
    }
    // Its first tick, at once, works out the modes and reads the queue and the history.
    startPollTasksTimer();
    onRefresh();
    core->lifetimeScope.launch([core]() -> Awaitable<void> {
        auto reading = core->dataStore.getPrintEnabled();
        const storage::PreferenceResult<bool> stored = co_await std::move(reading);
        // A switch that cannot be read counts as on, as one never stored does.
        const bool enabled = stored ? *stored : true;
        core->updateState([&](PrintTasksState& s) { s.printingEnabled = enabled; });
    });
}

void PrintTasksViewModel::dismissAlerts() {
    m_core->dismissAlerts();
}

void PrintTasksViewModel::showDeleteAlert(const PrintTask& item) {
    // Worked out before the edit, so a repeated edit does not format the time again.
    const std::string text = deleteConfirmationText(item, m_core->appState.userSettings());
    m_core->updateState([&](PrintTasksState& s) {
        s.showDeleteAlert = true;
        s.printTaskToDelete = item;
        s.printTaskToDeleteText = text;
    });
}

void PrintTasksViewModel::confirmDeleteAlert() {
    auto core = m_core;
    core->lifetimeScope.launch([core]() -> Awaitable<void> {
        std::vector<PrintTask> tasks;
        // With no task chosen, the list stays empty and deleteTasks returns without doing
        // anything.
        if (auto chosen = core->state.value().printTaskToDelete) tasks.push_back(std::move(*chosen));
        auto deleting = core->deleteTasks(core, std::move(tasks));
        co_await std::move(deleting);
    });
}

void PrintTasksViewModel::showDeleteAllAlert() {
    m_core->updateState([](PrintTasksState& s) { s.showDeleteAllAlert = true; });
}

void PrintTasksViewModel::confirmDeleteAllAlert() {
    auto core = m_core;
    core->lifetimeScope.launch([core]() -> Awaitable<void> {
        // Deletes the queue as the state holds it when this coroutine runs. A task that was queued
        // but not yet read into the state is not touched.
        auto deleting = core->deleteTasks(core, core->state.value().currentPrintTasks);
        co_await std::move(deleting);
    });
}

// Opens the preview in two steps: the request and the visible flag are set at once, while title,
// connection name and receipt text follow from a coroutine. The two edits write different fields,
// so either may land first.
void PrintTasksViewModel::onPrintTaskSelected(const PrintTask& printTask) {
    auto core = m_core;
    // The task is captured by value, because the caller's reference may be gone when the coroutine
    // runs.
    core->lifetimeScope.launch([core, printTask]() -> Awaitable<void> {
        const models::UserSettings settings = core->appState.userSettings();
        std::string title = printing_text::getPrintTitle(printTask, core->strings);
        std::optional<std::string> configName = printing_text::getPrintConfigName(printTask, settings);
        std::string text = printing_text::getPrintText(printTask.customerRequest, true, false, std::nullopt,
                                                       core->strings, {.timeFormat = settings.timeFormat});
        core->updateState([&](PrintTasksState& s) {
            s.printPreviewTitle = title;
            s.printPreviewConfigName = configName;
            s.printPreviewText = text;
        });
        co_return;
    });
    core->updateState([&](PrintTasksState& s) {
        s.printPreviewRequestNumber = printTask.requestNumber;
        s.printPreviewCustomerRequest = printTask.customerRequest;
        s.showPrintPreview = true;
    });
    setRecordingUrl(printTask);
}

// Keeps two things in step: the full request under the mutex, and the URL and flag in the state.
// Without credentials, or when no request can be made for this task, both are cleared, so the
// recording of an earlier preview does not stay behind.
void PrintTasksViewModel::setRecordingUrl(const PrintTask& printTask) {
    auto& core = *m_core;
    auto clear = [&core] {
        {
            std::lock_guard lock(core.mutex);
            core.recording.reset();
        }
        core.updateState([](PrintTasksState& s) {
            s.recordingUrl.reset();
            s.hasRecording = false;
        });
    };
    Log::i("setRecordingUrl for printTask: " + models::logText(printTask));
    const std::optional<models::TwAuth> auth = core.appState.twAuth();
    if (!auth) {
        Log::w("No recording auth available, cannot set recording URL");
        clear();
        return;
    }
    Log::i("printTask: " + models::logText(printTask));
    std::optional<models::RecordingRequest> request =
        models::makeRecordingRequest(printTask.customerRequest, auth, core.options.recordingApiBase);
    if (!request) {
        clear();
        return;
    }
    Log::i("Constructed recording URL: " + request->url);
    // Copied now, because the request is moved away before the edit needs its URL.
    const std::string url = request->url;
    {
        std::lock_guard lock(core.mutex);
        // Stored before the flag is raised, so an observer that reacts to hasRecording finds the
        // request in place.
        core.recording = std::move(request);
    }
    core.updateState([&](PrintTasksState& s) {
        s.recordingUrl = url;
        s.hasRecording = true;
    });
}

// The mode is not checked against the offered ones here; the next updateUI replaces one that is
// not offered. updateState moves the count to the new list.
void PrintTasksViewModel::onPrintTasksModeChanged(PrintTasksMode mode) {
    m_core->updateState([mode](PrintTasksState& s) { s.printTasksMode = mode; });
}

// The button is held whether or not the printer is connected, so repeated taps do not pile up
// toasts either. Without a connection the queue is never asked and only the error is shown.
void PrintTasksViewModel::onReprint(const PrintTask& printTask) {
    auto core = m_core;
    core->holdReprint(core, std::to_string(printTask.id));
    if (core->printerService.getConnectionStatus() == PrinterConnectionStatus::CONNECTED) {
        core->lifetimeScope.launch([core, printTask]() -> Awaitable<void> {
            auto reprinting = core->reprint(core, printTask);
            co_await std::move(reprinting);
        });
        return;
    }
    core->showToastErrorLater(
        core, std::make_exception_ptr(std::runtime_error(std::string(Core::kPrinterNotConnected))));
}

void PrintTasksViewModel::onRefresh() {
    m_core->onRefresh(m_core);
}

void PrintTasksViewModel::togglePrintingEnabled() {
    auto core = m_core;
    // The new value is fixed before the edit. Flipping inside it could turn the switch twice if
    // the edit were repeated, and the stored value must be the one shown.
    const bool enabled = !core->state.value().printingEnabled;
    core->updateState([enabled](PrintTasksState& s) { s.printingEnabled = enabled; });
    core->lifetimeScope.launch([core, enabled]() -> Awaitable<void> {
        auto storing = core->dataStore.setPrintEnabled(enabled);
        co_await std::move(storing);
    });
}

void PrintTasksViewModel::openBuyPrinterLink() {
    const std::string link = config::BUY_PRINTER_LINK();
    // The same blank test decides showBuyPrinter, so the link opens only where the offer is shown.
    if (!utility::isBlank(link)) m_core->buttonActions.openLink(link);
}

// The id overloads look the task up in the current state. An id that is in none of the lists is
// ignored, for example when the task left after its row was drawn.
void PrintTasksViewModel::showDeleteAlert(std::int64_t printTaskId) {
    if (auto task = findPrintTask(printTaskId)) showDeleteAlert(*task);
}

void PrintTasksViewModel::onPrintTaskSelected(std::int64_t printTaskId) {
    if (auto task = findPrintTask(printTaskId)) onPrintTaskSelected(*task);
}

void PrintTasksViewModel::onReprint(std::int64_t printTaskId) {
    if (auto task = findPrintTask(printTaskId)) onReprint(*task);
}

void PrintTasksViewModel::updateUI() {
    m_core->updateUI(m_core);
}

Awaitable<void> PrintTasksViewModel::deleteTasks(std::vector<PrintTask> tasks) {
    // This copy keeps Core alive across the await, even if the view model is destroyed meanwhile.
    auto core = m_core;
    auto deleting = core->deleteTasks(core, std::move(tasks));
    co_await std::move(deleting);
}

void PrintTasksViewModel::startPollTasksTimer() {
    // Cancelled first, so that resuming twice does not leave an earlier run of the timer going.
    m_pollTimer.cancel();
    // Ticking at once rather than from the timer's first wake-up starts the history read on the I/O pool
    // while the screen is still being built, instead of after its page has loaded.
    pollTick();
    m_pollTimer.start();
}

// Refreshes the queue and the history side by side. The history read runs in Core's scope and is
// not waited for, so a slow read does not hold up the tick.
void PrintTasksViewModel::pollTick() {
    updateUI();
    auto core = m_core;
    core->lifetimeScope.launch([core]() -> Awaitable<void> {
        auto refreshing = core->refreshHistory();
        co_await std::move(refreshing);
    });
}

std::optional<PrintTask> PrintTasksViewModel::findPrintTask(std::int64_t id) const {
    // A local copy of the state, so the pointers to its lists stay valid throughout the loop while
    // other threads publish new states.
    const PrintTasksState s = m_core->state.value();
    // The queue is searched first, then the old prints, then the remote ones. If an id is in more
    // than one list, the earliest list wins.
    for (const auto* list : {&s.currentPrintTasks, &s.oldPrintTasks, &s.remotePrints}) {
        auto found =
            std::find_if(list->begin(), list->end(), [id](const PrintTask& t) { return t.id == id; });
        if (found != list->end()) return *found;
    }
    return std::nullopt;
}

}  // namespace tallyvane::views::print_tasks
