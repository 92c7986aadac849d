/*
 * Fetches the pending tasks from the robot server into the app state, once through getPendingTasks
 * or over and over in a polling loop. Both go through Core::fetch, which brackets each request
 * with true and false to the state listeners and passes failures to the error listeners. Starting
 * and cancelling swap the loop's scope and stop flag under pollMutex. Coroutines share ownership
 * of Core and may outlive the service, but Core only refers to the client, app state, strings and
 * clock, which must outlive them.
 */
#include "core/robotlink/PollPendingTasksService.h"

#include "core/resources/Res.h"
#include "core/robotlink/ListenerRegistry.h"
#include "core/utility/ClientDisconnectedException.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/ExceptionKind.h"
#include "core/utility/JsonEnum.h"
#include "core/utility/Log.h"
#include "core/utility/RandomId.h"
#include "core/utility/Utility.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

namespace tallyvane::robotlink {

using utility::Awaitable;
using utility::Log;

namespace {

bool isClientDisconnected(const std::exception_ptr& error) {
    return utility::isFailureOf<utility::ClientDisconnectedException>(error);
}

}  // namespace

struct PollPendingTasksService::Core {
    Core(IMultiRobotComsClient& robotClient, app::AppState& state, const resources::IStringTable& texts,
         utility::Executor executor, utility::IClock& time, Options durations)
        : client(robotClient),
          appState(state),
          strings(texts),
          io(executor),
          clock(time),
          options(durations),
          stateListeners(executor, "PollPendingTasksService state listeners"),
          errorListeners(executor, "PollPendingTasksService error listeners"),
          pollScope(utility::getNewCoroutineScope(executor, "PollPendingTasksService poll")) {}

    Awaitable<void> fetch() {
        // Without a connection nothing is reported: neither state nor error listeners hear of the
        // call.
        if (client.getClientConnectionStatus() != ZorvClientConnectionStatusEnum::CONNECTED) co_return;
        stateListeners.notify(true);
        // Kept until after the try block so that the closing false goes out after success, failure
        // and cancellation alike.
        std::exception_ptr failure;
        // The connection the request goes out for: a reply that comes once another is current belongs to the
        // previous venue and is dropped.
        const auto askedFor = appState.userSettings().currentRobotServerConnectionConfig;
        try {
            ZorvClientMessage request{.id = utility::generateRandomId(),
                                      .type = ZorvClientMessageType::GetPendingTasks};
            auto sending = client.sendMessageToServer(std::move(request), true);
            std::optional<ZorvServerMessage> reply = co_await std::move(sending);
            if (!reply) throw std::runtime_error(strings.getString(resources::Res::string::response_is_null));
            if (reply->type != ZorvServerMessageType::PendingTasks) {
                throw std::runtime_error(strings.getString(resources::Res::string::unexpected_response_type,
                                                           {std::string(utility::enumName(reply->type))}));
            }
            if (!reply->pendingTasksResponse)
                throw std::runtime_error(strings.getString(resources::Res::string::response_is_null));
            // Compared again because the settings may change during the wait. A reply dropped here
            // is no failure: the old tasks and the loaded flag stay as they are.
            if (appState.userSettings().currentRobotServerConnectionConfig == askedFor) {
                appState.pendingTasks.setValue(std::move(reply->pendingTasksResponse->pendingTasks));
                // Set after the list, so that whoever reacts to the flag finds the tasks in place.
                appState.pendingTasksLoaded.setValue(true);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        const bool cancelled = utility::isCancellation(failure);
        if (failure && !cancelled) {
            Log::e(utility::readableMessage(failure), failure);
            // A lost connection is logged but kept from the error listeners.
            if (!isClientDisconnected(failure)) errorListeners.notify(failure);
        }
        stateListeners.notify(false);
        // Only cancellation leaves fetch this way, and it ends pollLoop. Other request failures
        // stop here, so the loop tries again after its pause and a caller of getPendingTasks sees
        // a normal return.
        if (cancelled) std::rethrow_exception(failure);
    }

    // `stopped` is this loop's own flag: a wake-up already queued when the loop is cancelled must not start
    // another fetch.
    Awaitable<void> pollLoop([[maybe_unused]] std::shared_ptr<Core> self,
                             std::shared_ptr<std::atomic<bool>> stopped) {
        try {
            while (!stopped->load()) {
                auto fetching = fetch();
                co_await std::move(fetching);
                // Checked again since the flag may have been set during the fetch; the loop then
                // ends without starting a pause.
                if (stopped->load()) break;
                // The pause runs from the end of a fetch, not its start: with an interval of 10 s
                // and a fetch of 2 s, requests start 12 s apart.
                auto pausing = clock.sleepFor(options.pollingInterval);
                co_await std::move(pausing);
            }
        } catch (...) {
            // Whatever ends the loop ends it quietly.
        }
        // fetch has usually reported false already, so listeners must accept it twice in a row.
        stateListeners.notify(false);
    }

    // Only while pollMutex is held.
    void cancelLocked() {
        // The running loop holds its own pointer to this flag and goes on reading true after
        // pollStopped is replaced below. Setting one shared flag back to false would let the old
        // loop carry on beside the new one.
        pollStopped->store(true);
        pollScope = utility::getNewCoroutineScope(io, "PollPendingTasksService poll");
        pollStopped = std::make_shared<std::atomic<bool>>(false);
    }

    IMultiRobotComsClient& client;
    app::AppState& appState;
    const resources::IStringTable& strings;
    const utility::Executor io;
    utility::IClock& clock;
    const Options options;

    ListenerRegistry<bool> stateListeners;
    ListenerRegistry<const std::exception_ptr&> errorListeners;

    // Held only to swap, launch in or cancel the poll scope.
    std::mutex pollMutex;
    utility::CoroutineScope pollScope;
    std::shared_ptr<std::atomic<bool>> pollStopped = std::make_shared<std::atomic<bool>>(false);
};

PollPendingTasksService::PollPendingTasksService(IMultiRobotComsClient& multiRobotComsService,
                                                 app::AppState& appState,
                                                 const resources::IStringTable& strings, utility::Executor io,
                                                 utility::IClock& clock, Options options)
    : m_core(
          std::make_shared<Core>(multiRobotComsService, appState, strings, std::move(io), clock, options)) {}

// Dropping m_core would not end the loop, which holds Core itself, so it is flagged and cancelled
// here. A fetch begun by getPendingTasks is not in this scope and is left to its caller.
PollPendingTasksService::~PollPendingTasksService() {
    std::lock_guard lock(m_core->pollMutex);
    m_core->pollStopped->store(true);
    m_core->pollScope.cancel();
}

void PollPendingTasksService::addErrorListener(ErrorListener listener) {
    m_core->errorListeners.add(std::move(listener));
}

void PollPendingTasksService::addOnGetPendingTasksState(StateListener listener) {
    m_core->stateListeners.add(std::move(listener));
}

void PollPendingTasksService::removeErrorListener(const ErrorListener& listener) {
    m_core->errorListeners.remove(listener);
}

void PollPendingTasksService::removeOnGetPendingTasksState(const StateListener& listener) {
    m_core->stateListeners.remove(listener);
}

void PollPendingTasksService::cancelPollPendingTasksTimer() {
    std::lock_guard lock(m_core->pollMutex);
    m_core->cancelLocked();
}

// Also serves as a restart: a loop already running is stopped first, so two calls leave one loop.
// The first fetch starts without a pause.
void PollPendingTasksService::startPollPendingTasksTimer() {
    std::lock_guard lock(m_core->pollMutex);
    m_core->cancelLocked();
    auto core = m_core;
    // Copied after cancelLocked, which has just made a fresh flag; taken earlier, it would be the
    // old one, already true, and the new loop would end at once.
    auto stopped = core->pollStopped;
    core->pollScope.launch([core, stopped]() -> Awaitable<void> {
        auto polling = core->pollLoop(core, stopped);
        co_await std::move(polling);
    });
}

// Runs in the caller's coroutine, so cancelPollPendingTasksTimer does not stop it and it may
// overlap a fetch of the loop. The local copy of m_core keeps Core alive if the service is
// destroyed during the wait.
Awaitable<void> PollPendingTasksService::getPendingTasks() {
    auto core = m_core;
    auto fetching = core->fetch();
    co_await std::move(fetching);
}

}  // namespace tallyvane::robotlink
