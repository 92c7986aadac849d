/*
 * Runs four loops in one coroutine scope: one prints the front task of the queue in AppState, one
 * queues unprinted history again, one fetches new prints from the robot server and the cloud, and
 * one copies the printer status into AppState. A print that reached paper is marked in
 * m_unrecorded until the history store has it, and readers of the history lay these marks over the
 * stored rows. Each start or destroy raises m_generation, by which loops of an earlier start know
 * to stop.
 */
#include "core/printing/PrinterService.h"

#include "core/models/StringKeys.h"
#include "core/printing_text/ReceiptText.h"
#include "core/utility/ClientDisconnectedException.h"
#include "core/utility/ExceptionKind.h"
#include "core/utility/FailureOf.h"
#include "core/utility/JsonEnum.h"
#include "core/utility/Log.h"
#include "core/utility/RandomId.h"
#include "core/utility/TextForm.h"
#include "core/utility/Utility.h"
#include "core/utility/WithTimeout.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace tallyvane::printing {

namespace {

namespace asio = utility::asio;
namespace keys = models::keys;
using models::PrinterConnectionStatus;
using models::PrintTask;
using robotlink::ZorvClientMessage;
using robotlink::ZorvClientMessageType;
using utility::Awaitable;
using utility::failureOf;
using utility::isCancelled;
using utility::Log;

// False for absent, empty and whitespace-only text, so "  " counts as missing. The unsigned char
// matters because isspace is undefined for negative values.
bool filled(const std::optional<std::string>& text) {
    return text && std::any_of(text->begin(), text->end(), [](unsigned char c) { return !std::isspace(c); });
}

bool isClientDisconnected(const std::exception_ptr& error) {
    return utility::isFailureOf<utility::ClientDisconnectedException>(error);
}

// Shared pointers compare by address, so two handles wrapping equal functions do not match. An
// unknown handle changes nothing, and one added twice needs two removals.
template <typename Handle>
void removeFirst(std::vector<Handle>& list, const Handle& handle) {
    if (auto found = std::find(list.begin(), list.end(), handle); found != list.end()) list.erase(found);
}

}  // namespace

// Launches nothing; the loops begin with startMainTask. The services and the pause flag are held
// by reference and must outlive this object.
PrinterService::PrinterService(storage::IOldPrintTaskRepository& oldPrintTaskRepository,
                               services::IUtilityService& utilityService,
                               IPrinterBinderService& printerBinderService,
                               cloud::IPrintGrpcService& printGrpcService,
                               robotlink::IMultiRobotComsClient& multiRobotComsService,
                               storage::DataStoreRepository& dataStoreRepository, app::AppState& appState,
                               const resources::IStringTable& strings, const std::atomic<bool>& isPaused,
                               utility::Executor io, utility::IClock& clock, Options options)
    : m_oldPrintTaskRepository(oldPrintTaskRepository),
      m_utilityService(utilityService),
      m_printerBinderService(printerBinderService),
      m_printGrpcService(printGrpcService),
      m_multiRobotComsService(multiRobotComsService),
      m_dataStoreRepository(dataStoreRepository),
      m_appState(appState),
      m_strings(strings),
      m_isPaused(isPaused),
      m_io(std::move(io)),
      m_clock(clock),
      m_options(options),
      m_scope(utility::getNewCoroutineScope(m_io, "PrinterService")) {}

// Takes the scope mutex so that the cancel cannot fall into the middle of a startMainTask or
// destroy on another thread. Unbinding the printer is left to destroy.
PrinterService::~PrinterService() {
    std::lock_guard lock(m_scopeMutex);
    m_scope.cancel();
}

void PrinterService::addConnectionStatusListener(ConnectionStatusListener listener) {
    std::lock_guard lock(m_listenersMutex);
    m_connectionStatusListeners.push_back(std::move(listener));
}

void PrinterService::addErrorListener(ErrorListener listener) {
    std::lock_guard lock(m_listenersMutex);
    m_errorListeners.push_back(std::move(listener));
}

void PrinterService::removeConnectionStatusListener(const ConnectionStatusListener& listener) {
    std::lock_guard lock(m_listenersMutex);
    removeFirst(m_connectionStatusListeners, listener);
}

void PrinterService::removeErrorListener(const ErrorListener& listener) {
    std::lock_guard lock(m_listenersMutex);
    removeFirst(m_errorListeners, listener);
}

// Calls a copy of the list with the mutex released, so a listener can add or remove listeners
// without deadlocking. One removed while the round is under way may still be called once.
void PrinterService::notifyErrorListeners(const std::exception_ptr& error) {
    std::vector<ErrorListener> listeners;
    {
        std::lock_guard lock(m_listenersMutex);
        listeners = m_errorListeners;
    }
    for (const auto& listener : listeners) (*listener)(error);
}

// Reads the binder's own value and not the copy in AppState, so the answer does not depend on the
// mirror loop running.
PrinterConnectionStatus PrinterService::getConnectionStatus() const {
    return m_printerBinderService.connectionStatus().value();
}

// The caller must hold m_scopeMutex. The generation rises before the cancel, so a loop that wakes
// up during the change already finds its number outdated.
void PrinterService::replaceScope() {
    ++m_generation;
    m_scope.cancel();
    m_scope = utility::getNewCoroutineScope(m_io, "PrinterService");
}

// Calling it again replaces the loops but does not bind a second time. The locks are taken in the
// order m_scopeMutex, then m_bindLock, here and in destroy; the opposite order in one of them
// could deadlock.
void PrinterService::startMainTask() {
    std::lock_guard scopeLock(m_scopeMutex);
    replaceScope();
    if (!m_bound) {
        std::lock_guard lock(m_bindLock);
        if (!m_bound) {
            m_printerBinderService.bindService();
            m_bound = true;
        }
    }
    // Each loop keeps this number by value. If it read m_generation itself, an old loop would
    // always think it was current.
    const std::uint64_t generation = m_generation.load();
    m_scope.launch([this, generation]() -> Awaitable<void> { co_await printQueueLoop(generation); });
    m_scope.launch([this, generation]() -> Awaitable<void> { co_await historyCheckLoop(generation); });
    m_scope.launch([this, generation]() -> Awaitable<void> { co_await refreshLoop(generation); });
    m_scope.launch([this, generation]() -> Awaitable<void> { co_await statusMirrorLoop(generation); });
}

// Not a coroutine itself: the loops are cancelled and the printer unbound during the call, even if
// the result is never awaited. The awaitable returned has nothing left to do. The fresh scope and
// the cleared m_bound let a later startMainTask begin again and bind anew.
Awaitable<void> PrinterService::destroy() {
    {
        std::lock_guard scopeLock(m_scopeMutex);
        replaceScope();
        if (m_bound) {
            std::lock_guard lock(m_bindLock);
            if (m_bound) {
                m_printerBinderService.unbindService();
                m_bound = false;
            }
        }
    }
    return []() -> Awaitable<void> { co_return; }();
}

// ---- the print queue ----

Awaitable<bool> PrinterService::isPrintEnabled() {
    auto enabled = co_await m_dataStoreRepository.getPrintEnabled();
    // An unreadable switch (already logged by the repository) prints nothing: the user may have turned it
    // off.
    co_return enabled.has_value() && *enabled;
}

// Handles at most one task per pass and reads the queue anew each time. A task whose print fails
// is not removed, so it is tried again after pauseAfterPrint.
Awaitable<void> PrinterService::printQueueLoop(std::uint64_t generation) {
    for (;;) {
        if (!isCurrent(generation)) co_return;
        std::vector<PrintTask> queue = co_await m_appState.getPrintTasks();
        // Checked again because a restart or destroy may have happened while the queue was being
        // read.
        if (!isCurrent(generation)) co_return;
        // Only with a task waiting and the printer connected is the stored print switch read,
        // which spares the data store on idle passes.
        bool ready = !queue.empty() && getConnectionStatus() == PrinterConnectionStatus::CONNECTED;
        if (ready) ready = co_await isPrintEnabled();
        if (!ready) {
            co_await m_clock.sleepFor(m_options.queuePollPeriod);
            continue;
        }
        PrintTask task = queue.front();

        std::optional<PrintTask> printed;
        // Handling the failure needs co_await, which a catch block does not allow, so the
        // exception is kept for after it.
        std::exception_ptr failure;
        try {
            std::string title = printing_text::getPrintTitle(task, m_strings);
            std::string configName =
                printing_text::getPrintConfigName(task, m_appState.userSettings()).value_or(std::string());
            Log::i("Attempting to print text...");
            auto print = m_printerBinderService.printText(task.requestNumber, std::move(title),
                                                          std::move(configName), task.customerRequest);
            std::string timeoutMessage = "Printing did not finish in time";
            // A driver that never finishes would otherwise hold up the whole queue. Running out of
            // time counts as a failed print, so the task stays queued.
            auto printing = utility::withTimeout(std::move(print), m_options.printTimeout, m_clock,
                                                 std::move(timeoutMessage));
            co_await std::move(printing);
            // Marked before anything else can fail, so that no later failure can bring it to paper twice.
            printed = task;
            printed->lastPrintedAt = m_clock.now();
            markPrinted(*printed);
            Log::i("Finished printing text successfully");
            co_await m_appState.removePrintTask(task);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // Cancellation must leave the loop and not be reported as a printing error. A print
            // already marked stays in m_unrecorded, and the history check of the next start
            // records it.
            if (co_await isCancelled()) std::rethrow_exception(failure);
            Log::e(utility::readableMessage(failure), failure);
            notifyErrorListeners(failure);
        }
        // Depends on printed and not on failure: once the receipt is on paper it is recorded, even
        // if taking the task off the queue threw.
        if (printed) co_await recordPrint(*printed);
        co_await m_clock.sleepFor(m_options.pauseAfterPrint);
    }
}

// Keyed by task id, so a second print of the same task replaces the first one's mark.
void PrinterService::markPrinted(const PrintTask& updated) {
    std::lock_guard lock(m_unrecordedMutex);
    m_unrecorded[updated.id] = updated;
}

void PrinterService::forgetPrinted(const PrintTask& updated) {
    std::lock_guard lock(m_unrecordedMutex);
    // A newer print of the same task keeps its own mark.
    if (auto found = m_unrecorded.find(updated.id); found != m_unrecorded.end() && found->second == updated)
        m_unrecorded.erase(found);
}

// Returns copies so that callers can await between tasks without holding the mutex.
std::vector<PrintTask> PrinterService::unrecordedPrints() const {
    std::lock_guard lock(m_unrecordedMutex);
    std::vector<PrintTask> tasks;
    for (const auto& [id, task] : m_unrecorded) tasks.push_back(task);
    return tasks;
}

// Corrects rows the store has not caught up with. If row A has no date but its mark says 10:00, A
// comes back with 10:00; a marked task B with no row is appended. Without this, a receipt whose
// recording failed would look unprinted and be queued again.
std::vector<PrintTask> PrinterService::withUnrecordedPrints(std::vector<PrintTask> stored) const {
    for (const auto& printed : unrecordedPrints()) {
        auto found = std::find_if(stored.begin(), stored.end(),
                                  [&](const PrintTask& s) { return s.id == printed.id; });
        if (found == stored.end())
            stored.push_back(printed);
        else
            found->lastPrintedAt = printed.lastPrintedAt;
    }
    return stored;
}

// lastPrintedAt must be set, as it is read without a check; markPrinted is only given tasks that
// have it. Failures other than cancellation are logged and swallowed, so the calling loop goes on.
Awaitable<void> PrinterService::recordPrint(PrintTask updated) {
    std::exception_ptr failure;
    try {
        Log::i("Setting printTaskUpdated: " + models::logText(updated));
        co_await m_oldPrintTaskRepository.upsert(updated);
        // Only after the store has taken the row. If upsert throws, the mark stays and the history
        // check tries again. If only the notice below fails, the next fetch finds the server's
        // copy undated and sends the date then.
        forgetPrinted(updated);
        std::vector<robotlink::UpdatePrintLastPrinted> prints{
            {.printId = updated.id, .lastPrintedAt = *updated.lastPrintedAt}};
        co_await sendLastPrinted(std::move(prints));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (co_await isCancelled()) std::rethrow_exception(failure);
        Log::e("Failed to add printTask to oldPrintTasks/prefs", failure);
    }
}

Awaitable<void> PrinterService::recordUnrecordedPrints() {
    for (auto& printed : unrecordedPrints()) co_await recordPrint(std::move(printed));
}

Awaitable<void> PrinterService::sendLastPrinted(std::vector<robotlink::UpdatePrintLastPrinted> prints) {
    ZorvClientMessage notice{.id = utility::generateRandomId(),
                             .type = ZorvClientMessageType::UpdatePrintsLastPrinted,
                             .updatePrintsLastPrintedRequest =
                                 robotlink::UpdatePrintsLastPrintedRequest{.prints = std::move(prints)}};
    // The content of the reply is not looked at; only an exception counts as failure.
    auto reply = co_await m_multiRobotComsService.sendMessageToServer(std::move(notice), false);
    static_cast<void>(reply);
}

// ---- the history check ----

Awaitable<void> PrinterService::historyCheckLoop(std::uint64_t generation) {
    for (;;) {
        if (!isCurrent(generation)) co_return;
        // Runs before the search for unprinted tasks, so that prints left over from a failed or
        // cancelled recording get into the history first.
        co_await recordUnrecordedPrints();
        auto offering = offerUnprintedHistory();
        if (auto failure = co_await failureOf(std::move(offering)))
            Log::e("Failed to check for old print tasks", failure);
        co_await m_clock.sleepFor(m_options.historyCheckPeriod);
    }
}

// Queues the stored tasks that have no print date and are not waiting already, which brings back
// tasks that were stored but are missing from the queue.
Awaitable<void> PrinterService::offerUnprintedHistory() {
    // Comes before the read so that rows dropped here are not offered below.
    co_await m_oldPrintTaskRepository.deleteExpired();
    auto config = m_appState.userSettings().currentRobotServerConnectionConfig;
    std::optional<std::string> organizationId = config ? config->organizationId : std::nullopt;
    std::optional<std::string> serviceName = config ? config->serviceName : std::nullopt;
    auto stored = co_await m_oldPrintTaskRepository.getAll(organizationId, serviceName);
    stored = withUnrecordedPrints(std::move(stored));
    std::vector<PrintTask> queue = co_await m_appState.getPrintTasks();
    for (const auto& task : stored) {
        // A date from the store or from an unrecorded mark both mean that the receipt is on paper.
        if (task.lastPrintedAt) continue;
        bool queued =
            std::any_of(queue.begin(), queue.end(), [&](const PrintTask& q) { return q.id == task.id; });
        if (!queued) co_await m_appState.addPrintTask(task);
    }
}

// ---- the refresh and the status mirror ----

Awaitable<void> PrinterService::refreshLoop(std::uint64_t generation) {
    for (;;) {
        if (!isCurrent(generation)) co_return;
        // While paused only the fetch is skipped. The loop keeps its rhythm, so the end of a pause
        // is noticed within one refreshPeriod.
        if (!m_isPaused.load()) co_await refreshPrints();
        co_await m_clock.sleepFor(m_options.refreshPeriod);
    }
}

Awaitable<void> PrinterService::statusMirrorLoop(std::uint64_t generation) {
    if (!isCurrent(generation)) co_return;
    auto executor = co_await asio::this_coro::executor;
    auto subscription = m_printerBinderService.connectionStatus().subscribe(
        executor, [this, generation](const PrinterConnectionStatus& status) {
            // A status change can be delivered after the scope was replaced; the check keeps an
            // outdated loop from writing to AppState.
            if (!isCurrent(generation)) return;
            Log::w("Printer connection status: " + std::string(utility::enumName(status)));
            m_appState.printerConnectionStatus.setValue(status);
        });
    // Follows the status until the loop is cancelled.
    asio::steady_timer forever(executor, asio::steady_timer::time_point::max());
    // The wait keeps this coroutine, and with it the local subscription, alive. Cancelling it
    // unwinds the frame and lets the subscription go.
    co_await forever.async_wait(utility::UseAwaitable{});
}

// ---- fetching ----

Awaitable<void> PrinterService::refreshPrints() {
    auto fetching = fetchFromServerAndCloud();
    // The result is dropped because both fetches log and report their own failures. A caller of
    // refreshPrints therefore hears of errors through the listeners, not from the awaitable.
    co_await failureOf(std::move(fetching));
}

// One after the other, robot server first. An error in the first is dealt with inside
// getRobotPrints and does not keep the cloud fetch from running.
Awaitable<void> PrinterService::fetchFromServerAndCloud() {
    co_await getRobotPrints();
    co_await getRemotePrints();
}

Awaitable<void> PrinterService::getRobotPrints() {
    auto fetching = fetchRobotPrints();
    auto failure = co_await failureOf(std::move(fetching));
    if (!failure) co_return;
    Log::e(utility::readableMessage(failure), failure);
    // A lost client connection is logged but not passed on to the listeners; other failures are
    // both.
    if (!isClientDisconnected(failure)) notifyErrorListeners(failure);
}

// Asks the robot server for its prints, then reconciles each with the local history by comparing
// the two print dates. The outcome is a stored row, a change to the queue or a date to send back.
Awaitable<void> PrinterService::fetchRobotPrints() {
    auto config = m_appState.userSettings().currentRobotServerConnectionConfig;
    // Missing login data or no connection is not an error: the method returns without a log line
    // or a listener call.
    if (!config || !filled(config->serviceName) || !filled(config->password) ||
        m_multiRobotComsService.getClientConnectionStatus() !=
            models::ZorvClientConnectionStatusEnum::CONNECTED)
        co_return;

    ZorvClientMessage request{.id = utility::generateRandomId(),
                              .type = ZorvClientMessageType::GetPrints,
                              .getPrintsRequest = robotlink::GetPrintsRequest{}};
    auto reply = co_await m_multiRobotComsService.sendMessageToServer(std::move(request), true);
    // A missing reply, a wrong type and a missing payload each throw with a translated text, which
    // getRobotPrints hands to the listeners.
    if (!reply) throw std::runtime_error(m_strings.getString(keys::response_is_null));
    if (reply->type != robotlink::ZorvServerMessageType::Prints)
        throw std::runtime_error(m_strings.getString(keys::unexpected_response_type,
                                                     {std::string(utility::enumName(reply->type))}));
    if (!reply->prints) throw std::runtime_error(m_strings.getString(keys::response_is_null));
    robotlink::Prints payload = std::move(*reply->prints);
    m_appState.setTwAuth(payload.auth);

    // Read again because the settings may have changed while the reply was awaited. An
    // organization id is only filled in where none is set, taken from the first print that has
    // one; an existing id is never replaced.
    auto current = m_appState.userSettings().currentRobotServerConnectionConfig;
    if (current && !filled(current->organizationId)) {
        auto named = std::find_if(payload.prints.begin(), payload.prints.end(),
                                  [](const PrintTask& p) { return filled(p.organizationId); });
        if (named != payload.prints.end()) {
            std::string organizationId = *named->organizationId;
            Log::i("Updating current robot config with detected organizationId=" + organizationId);
            models::RobotServerConnectionConfig detected = *current;
            detected.organizationId = organizationId;
            std::exception_ptr saveFailure;
            try {
                co_await m_utilityService.setRobotServerConnectionConfig(std::move(detected));
            } catch (...) {
                saveFailure = std::current_exception();
            }
            // Failing to save the id is only logged, and the prints are still processed.
            if (saveFailure) {
                if (co_await isCancelled()) std::rethrow_exception(saveFailure);
                Log::e("Failed to persist detected organizationId=" + organizationId, saveFailure);
            }
        }
    }

    // Read once more so that an id saved just now is used for the history lookup.
    current = m_appState.userSettings().currentRobotServerConnectionConfig;
    std::optional<std::string> serviceName = current ? current->serviceName : std::nullopt;
    std::optional<std::string> organizationId = current ? current->organizationId : std::nullopt;
    auto stored = co_await m_oldPrintTaskRepository.getAll(organizationId, serviceName);
    // Without the marks, a receipt printed moments ago but not yet stored would count as undated
    // below and be queued again.
    stored = withUnrecordedPrints(std::move(stored));

    std::vector<robotlink::UpdatePrintLastPrinted> updates;
    for (PrintTask print : payload.prints) {
        // Done on the loop's own copy before it is stored or queued, so both carry the service
        // name that the history is looked up by.
        if (!filled(print.robotServiceName) && filled(serviceName)) print.robotServiceName = serviceName;
        auto known =
            std::find_if(stored.begin(), stored.end(), [&](const PrintTask& s) { return s.id == print.id; });
        if (known == stored.end()) {
            // Stored before it is queued: if queueing fails, the history check later finds the
            // undated row and offers it.
            co_await m_oldPrintTaskRepository.upsert(print);
            // Printed elsewhere (another device, or before our history expired): recorded, never printed
            // again.
            if (print.lastPrintedAt)
                co_await m_appState.removePrintTask(print);
            else
                co_await m_appState.addPrintTask(print);
        } else if (!known->lastPrintedAt) {
            // Dated by the server but not here, so the receipt was printed elsewhere: the date is
            // taken over and the task leaves the queue.
            if (print.lastPrintedAt) {
                co_await m_oldPrintTaskRepository.upsert(print);
                co_await m_appState.removePrintTask(print);
            } else {
                co_await m_appState.addPrintTask(print);
            }
        } else if (!print.lastPrintedAt) {
            // Printed here but not known to the server, as when an earlier notice was lost: a
            // local date of 12:05 against an undated copy sends 12:05. When both sides have a
            // date, nothing is done.
            updates.push_back({.printId = print.id, .lastPrintedAt = *known->lastPrintedAt});
        }
    }

    // All dates go out in one message after the loop, and none is sent when there is nothing to
    // tell.
    if (!updates.empty()) {
        Log::i("Notifying server about last printed updates for " + std::to_string(updates.size()) +
               " prints");
        co_await sendLastPrinted(std::move(updates));
    }
}

// Unlike getRobotPrints, passes every failure it receives on to the listeners, a lost connection
// included.
Awaitable<void> PrinterService::getRemotePrints() {
    auto fetching = fetchRemotePrints();
    auto failure = co_await failureOf(std::move(fetching));
    if (!failure) co_return;
    Log::e("Failed to refresh remote prints from gRPC", failure);
    notifyErrorListeners(failure);
}

Awaitable<void> PrinterService::fetchRemotePrints() {
    auto config = m_appState.userSettings().currentRobotServerConnectionConfig;
    if (!config) co_return;
    // The cloud is used only with an access code and without a complete robot login. A code and a
    // service name with a blank password lead to the cloud; with all three filled in,
    // fetchRobotPrints is the one to fetch.
    if (!filled(config->accessCode) || (filled(config->serviceName) && filled(config->password))) co_return;
    Log::i("Refreshing remote prints from gRPC");
    // The returned prints are not used here; what matters to getRemotePrints is whether the call
    // throws.
    auto prints = co_await m_utilityService.getRemotePrints(m_printGrpcService, true);
    static_cast<void>(prints);
}

}  // namespace tallyvane::printing
