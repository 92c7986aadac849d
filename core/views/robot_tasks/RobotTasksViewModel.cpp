/*
 * Keeps one robot's task queue current on screen: it polls the robot server, writes the replies
 * into the app-wide store and derives the screen state from that store. A reply goes through
 * updateAppState into the store, and updateUI reads it back, together with the clock, to make the
 * rows, the start button and the wait-location line. The work sits in a shared Core, which running
 * coroutines keep alive beyond the view model, while the timers use the main executor. init
 * supplies the robot id; polling and the timers start in onResume and stop in onPause.
 */
#include "core/views/robot_tasks/RobotTasksViewModel.h"

#include "core/models/StringKeys.h"
#include "core/utility/ClientDisconnectedException.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/EditCopy.h"
#include "core/utility/ExceptionKind.h"
#include "core/utility/FailureOf.h"
#include "core/utility/JsonEnum.h"
#include "core/utility/Log.h"
#include "core/utility/RandomId.h"
#include "core/utility/TextForm.h"
#include "core/utility/Utility.h"
#include "core/views/robot_tasks/RobotTaskRows.h"
#include "core/views/robots/RobotCardRows.h"

#include <boost/asio/cancellation_state.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

namespace tallyvane::views::robot_tasks {

using robotlink::ZorvClientConnectionStatusEnum;
using robotlink::ZorvClientMessage;
using robotlink::ZorvClientMessageType;
using robotlink::ZorvServerMessage;
using robotlink::ZorvServerMessageType;
using utility::Awaitable;
using utility::Log;

std::string RobotTasksState::textForm() const {
    // std::to_string would write a bool as 1 or 0, where this text needs true or false.
    auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
    return "RobotTasksState(numTasks=" + std::to_string(numTasks) + ", robot=" + utility::toText(robot) +
           ", robotTasks=" + utility::toText(robotTasks) + ", showDeleteAlert=" + flag(showDeleteAlert) +
           ", taskToDelete=" + utility::toText(taskToDelete) +
           ", showLoadingAlert=" + flag(showLoadingAlert) + ", errorAlert=" + utility::toText(errorAlert) +
           ", refreshingData=" + flag(refreshingData) +
           ", loadingStartNextTask=" + flag(loadingStartNextTask) +
           ", showStartNextTaskButton=" + flag(showStartNextTaskButton) + ", infoTxt=" + infoTxt +
           ", showResetDefaultLocationBtn=" + flag(showResetDefaultLocationBtn) +
           ", showWarnAlert=" + flag(showWarnAlert) + ")";
}

namespace {

// The failure that ended a step is the cancellation of the task itself, not an error to show. The task's
// cancellation state is read in place by the caller: once the task is cancelled, awaiting another coroutine
// (as a helper that read it would be) throws at once, and the step's clean-up would be skipped.
bool endedByCancellation(const std::exception_ptr& failure, const boost::asio::cancellation_state& state) {
    // The second test catches a cancelled task whose step failed with some other exception: that
    // failure counts as cancellation too.
    return utility::isCancellation(failure) || state.cancelled() != boost::asio::cancellation_type::none;
}

}  // namespace

// Everything the coroutines touch lives here rather than in the view model, so they can finish a
// step after it is gone. They run on the io executor while the view model's methods run on the
// main one: the robot id and the steady span therefore have a mutex each, and the state is changed
// through updateState. The client, store, strings and clock are held by reference and must outlive
// the last such coroutine.
struct RobotTasksViewModel::Core {
    Core(robotlink::IMultiRobotComsClient& robotClient, app::AppState& store,
         const resources::IStringTable& texts, utility::CoroutineContextProvider executors,
         utility::IClock& time, Options durations)
        : client(robotClient),
          appState(store),
          strings(texts),
          contexts(std::move(executors)),
          clock(time),
          options(durations),
          lifetimeScope(utility::getNewCoroutineScope(contexts.io, "RobotTasksViewModel")),
          pollScope(utility::getNewCoroutineScope(contexts.io, "RobotTasksViewModel poll")) {}

    // One atomic change of the state, its edit made on a copy (see editCopy).
    template <typename Edit>
    void updateState(Edit edit) {
        utility::editCopy(state, std::move(edit));
    }

    std::string robotId() const {
        std::lock_guard lock(robotIdMutex);
        return currentRobotId;
    }
    void setRobotId(std::string id) {
        std::lock_guard lock(robotIdMutex);
        currentRobotId = std::move(id);
    }

    // Rebuilds the state from the store for the current robot id. An id the store does not know
    // gives no robot, and one without a queue gives no tasks, so the screen empties instead of
    // keeping old data. It is called from the main executor and from coroutines on the io
    // executor.
    void updateUI() {
        const std::vector<models::Robot> robots = appState.getRobots();
        const std::string id = robotId();
        std::optional<models::Robot> robot;
        if (auto found =
                std::find_if(robots.begin(), robots.end(), [&](const auto& r) { return r.id == id; });
            found != robots.end())
            robot = *found;
        Log::i("robotId: " + id + ", robots size: " + std::to_string(robots.size()));
        Log::i("robot from RobotTasksViewModel: " + (robot ? utility::toText(*robot) : std::string("null")));
        std::vector<models::RobotTask> tasks;
        for (auto& [queueRobotId, queue] : appState.robotTasks())
            if (queueRobotId == id) {
                tasks = std::move(queue);
                break;
            }
        // One reading of the clock serves the start button and the new rows, so a new row with 1
        // ms left has a countdown and no button, and with 0 ms left the reverse, if the task is
        // queued or paused.
        const auto now = clock.now();
        const models::TimeFormat timeFormat = appState.userSettings().timeFormat;
        const bool startable = canStart(tasks, now);
        bool countingDown = false;
        bool rowsChanged = false;
        updateState([&](RobotTasksState& s) {
            s.numTasks = static_cast<std::int32_t>(tasks.size());
            s.robot = robot;
            s.robotTasks = tasks;
            s.showStartNextTaskButton = startable;
            // The previous rows are taken from the state being edited, not from an earlier copy,
            // so countdowns that a tick has just published are carried over.
            std::vector<RobotTaskRow> rows = taskRows(tasks, s.taskRows, now, strings, timeFormat);
            rowsChanged = rows != s.taskRows;
            s.taskRows = std::move(rows);
            countingDown = anyCountdownRuns(s.taskRows);
        });
        // Done after the new rows are in the state; with the old span still in place, ticks would
        // return early and leave the new rows' countdowns standing.
        if (rowsChanged) forgetSteadySpan();
        // The ticker stops itself when no countdown runs, so a new one has to wake it. While the
        // view model is paused the receiver ignores the call.
        if (countingDown && countdownsRun) countdownsRun();
        // In place, not in a coroutine of its own: two such coroutines could end in either order, and an
        // older robot's text (or none, from before the robot was known) would then stay on screen.
        updateInfoText(robot);
    }

    // New rows: the next countdown tick works them out whatever the clock says.
    void forgetSteadySpan() {
        std::lock_guard lock(countdownMutex);
        ++rowsGeneration;
        steadyRows.reset();
    }

    // One tick of the rows' countdowns; true while one still runs. While the clock stays in the span over
    // which no countdown text changes, the tick neither copies nor publishes the state: nine ticks in ten.
    bool tickRowCountdowns() {
        const auto now = clock.now();
        std::uint64_t generation = 0;
        {
            std::lock_guard lock(countdownMutex);
            // A span is stored only while a countdown runs, so true is the right answer here
            // without looking at the rows. With a span of 95000 to 96000, a tick at 95900 returns
            // here and one at 96000 does the work.
            if (steadyRows && steadyRows->contains(now)) return true;
            // Read before the edit, so that rows replaced during it show up as a changed number
            // afterwards and the span worked out here is dropped.
            generation = rowsGeneration;
        }
        bool running = false;
        SteadySpan span;
        updateState([&](RobotTasksState& s) {
            running = tickCountdowns(s.taskRows, now, strings);
            // Worked out in the same edit as the tick, so the span describes exactly the rows that
            // this edit leaves behind.
            span = steadySpan(s.taskRows);
        });
        std::lock_guard lock(countdownMutex);
        // Rows replaced meanwhile keep the span unknown.
        if (generation == rowsGeneration && running)
            steadyRows = span;
        else
            steadyRows.reset();
        return running;
    }

    void updateInfoText(const std::optional<models::Robot>& robot) {
        const auto& location = robot ? robot->defaultLocation : std::nullopt;
        Log::i("currentWaitLocation: " + (location ? utility::toText(*location) : std::string("null")));
        // Without a robot, a default-constructed one supplies the text, so the line is overwritten
        // and does not keep the previous robot's wait location.
        const robots::WaitLocationText info =
            robots::waitLocationText(robot.value_or(models::Robot{}), clock.now(), strings);
        updateState([&](RobotTasksState& s) {
            s.infoTxt = info.text;
            // The reset button follows the expiry in the text: it is offered exactly when the line
            // shows one.
            s.showResetDefaultLocationBtn = info.expiryShown;
        });
    }

    // Closes the four dialogs but leaves taskToDelete and its description in place;
    // showDeleteAlert overwrites both at the next opening. With the delete, loading and error
    // dialogs closed, the poll loop fetches again on its next pass.
    void dismissAlerts() {
        updateState([](RobotTasksState& s) {
            s.showDeleteAlert = false;
            s.showLoadingAlert = false;
            s.errorAlert.reset();
            s.showWarnAlert = false;
        });
    }

    // Logs a failed change and shows it in the error dialog, every other dialog closed.
    void showErrorAlert(const std::exception_ptr& failure) {
        Log::e(utility::readableMessage(failure), failure);
        // This must come before the text is set, because dismissAlerts also clears errorAlert and
        // would wipe the new message.
        dismissAlerts();
        updateState([&](RobotTasksState& s) { s.errorAlert = utility::readableMessage(failure); });
    }

    // Callers await this before they clear their busy flag, so the flag stays set until the
    // emission is over.
    Awaitable<void> showSnackbarError(const std::exception_ptr& failure) {
        try {
            auto showing = snackbarError.emit(utility::readableMessage(failure));
            co_await std::move(showing);
        } catch (...) {
            // Only a cancellation ends the emission early.
        }
    }

    // Gives each message a fresh id and the robot id of this moment. A type that carries a
    // payload, such as the task deletion, has it filled in by the caller.
    ZorvClientMessage request(ZorvClientMessageType type) const {
        return {.id = utility::generateRandomId(), .robotId = robotId(), .type = type};
    }

    // `self` keeps the core alive while the coroutine runs, used or not.
    Awaitable<void> updateAppState([[maybe_unused]] std::shared_ptr<Core> self, models::Robot robot,
                                   std::vector<models::RobotTask> robotTasks) {
        // The queue is stored under the id this view model shows, not under the id inside `robot`.
        const std::string id = robotId();
        appState.updateRobot(robot);
        std::vector<app::AppState::RobotTaskQueue> queues = appState.robotTasks();
        bool replaced = false;
        for (auto& queue : queues)
            if (queue.first == id) {
                queue.second = robotTasks;
                replaced = true;
            }
        // A robot that has no queue in the store yet gets a new entry; otherwise its tasks would
        // be lost here and updateUI would show none.
        if (!replaced) queues.emplace_back(id, robotTasks);
        appState.setRobotTasks(std::move(queues));
        std::vector<models::Robot> robots = appState.getRobots();
        Log::i("Original robots size: " + std::to_string(robots.size()));
        // The count in the robot list is taken from the queue itself: after deleting one of three
        // tasks it becomes 2, whatever number the robot record carried.
        for (models::Robot& r : robots)
            if (r.id == id) r.numberOfTasks = static_cast<std::int32_t>(robotTasks.size());
        Log::i("Updated robots size: " + std::to_string(robots.size()));
        appState.setRobots(std::move(robots), "RobotTasksViewModel.updateAppState()");
        // Comes last because it reads the robot and the queue back from the store just written.
        updateUI();
        // Nothing is awaited here; this statement is what makes the function a coroutine, and its
        // body runs through in one go once awaited.
        co_return;
    }

    // Fetches the robot and its queue and passes them to the store. The poll loop and
    // pull-to-refresh share it. Without a connected link it returns before touching the state, so
    // there is no spinner and no error.
    Awaitable<void> getRobot(std::shared_ptr<Core> self) {
        if (client.getClientConnectionStatus() != ZorvClientConnectionStatusEnum::CONNECTED) co_return;
        updateState([](RobotTasksState& s) { s.refreshingData = true; });
        std::exception_ptr failure;
        try {
            auto sending = client.sendMessageToServer(request(ZorvClientMessageType::GetRobot), true);
            std::optional<ZorvServerMessage> reply = co_await std::move(sending);
            // The three checks throw into the handler below, so a missing reply, a wrong type and
            // an absent payload take the same path as a failed send: logged, then shown.
            if (!reply) throw std::runtime_error(strings.getString(models::keys::response_is_null));
            if (reply->type != ZorvServerMessageType::Robot)
                throw std::runtime_error(strings.getString(models::keys::unexpected_response_type,
                                                           {std::string(utility::enumName(reply->type))}));
            if (!reply->robotResponse)
                throw std::runtime_error(strings.getString(models::keys::response_is_null));
            robotlink::RobotResponse payload = std::move(*reply->robotResponse);
            updateState([&](RobotTasksState& s) { s.robot = payload.robot; });
            auto updating = updateAppState(self, std::move(payload.robot), std::move(payload.robotTasks));
            co_await std::move(updating);
        } catch (...) {
            // A handler cannot contain co_await, so the exception is kept and dealt with after the
            // block.
            failure = std::current_exception();
        }
        if (failure) {
            Log::e(utility::readableMessage(failure), failure);
            const auto cancellation = co_await boost::asio::this_coro::cancellation_state;
            const bool cancelled = endedByCancellation(failure, cancellation);
            // A dropped link is logged but not shown as a toast; later polls stop at the link
            // check above until it is connected again.
            if (!cancelled && !utility::isFailureOf<utility::ClientDisconnectedException>(failure)) {
                auto showing = showSnackbarError(failure);
                co_await std::move(showing);
            }
        }
        // Reached after success, failure and cancellation alike, since the failure is held rather
        // than rethrown; otherwise the refresh indicator would stay on.
        updateState([](RobotTasksState& s) { s.refreshingData = false; });
    }

    // Deletes the task chosen in the dialog. The server is asked first, and the local queue
    // changes only after that send has ended without an exception, so a failure leaves the task in
    // the list. The loading dialog closes on both paths: dismissAlerts ends the success path, and
    // showErrorAlert calls it too.
    Awaitable<void> deleteTask(std::shared_ptr<Core> self) {
        const std::optional<models::RobotTask> task = state.value().taskToDelete;
        if (!task) co_return;
        updateState([](RobotTasksState& s) { s.showLoadingAlert = true; });
        std::exception_ptr failure;
        try {
            ZorvClientMessage message = request(ZorvClientMessageType::DeleteRobotTask);
            message.deleteRobotTaskRequest = robotlink::DeleteRobotTaskRequest{task->id};
            auto sending = client.sendMessageToServer(std::move(message), false);
            co_await std::move(sending);
            // Read again after the send, because a fetch already under way or the periodic
            // updateUI may have changed the queue meanwhile.
            const RobotTasksState current = state.value();
            std::vector<models::RobotTask> remaining = current.robotTasks;
            // Matched by id, not by the whole value: the queued task may have changed, in its
            // status for example, since the dialog took its copy.
            std::erase_if(remaining, [&](const models::RobotTask& t) { return t.id == task->id; });
            if (current.robot) {
                models::Robot robot = *current.robot;
                robot.numberOfTasks = static_cast<std::int32_t>(remaining.size());
                auto updating = updateAppState(self, std::move(robot), std::move(remaining));
                co_await std::move(updating);
            }
            dismissAlerts();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) showErrorAlert(failure);
    }

    Awaitable<void> startNextTask() {
        updateState([](RobotTasksState& s) { s.loadingStartNextTask = true; });
        std::exception_ptr failure;
        try {
            // Sent whatever the link state: a link that is down answers with its own error.
            auto sending = client.sendMessageToServer(request(ZorvClientMessageType::StartNextTask), true);
            std::optional<ZorvServerMessage> reply = co_await std::move(sending);
            if (!reply) throw std::runtime_error(strings.getString(models::keys::response_is_null));
            // The loading flag stays on for this long after the reply, and only then is the button
            // hidden. The next updateUI decides about the button afresh from the stored queue.
            co_await clock.sleepFor(options.startNextTaskHold);
            updateState([](RobotTasksState& s) { s.showStartNextTaskButton = false; });
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            Log::e(utility::readableMessage(failure), failure);
            const auto cancellation = co_await boost::asio::this_coro::cancellation_state;
            const bool cancelled = endedByCancellation(failure, cancellation);
            if (!cancelled) {
                auto showing = showSnackbarError(failure);
                co_await std::move(showing);
            }
        }
        // Clears the flag whatever the outcome; after a failure the button itself is left as it
        // was, so the staff can try again.
        updateState([](RobotTasksState& s) { s.loadingStartNextTask = false; });
    }

    Awaitable<void> resetTemporaryLocation([[maybe_unused]] std::shared_ptr<Core> self) {
        try {
            auto sending =
                client.sendMessageToServer(request(ZorvClientMessageType::ResetTempDefaultLocation), false);
            co_await std::move(sending);
            // The temporary location is cleared in the stored copy at once, so the wait-location
            // line changes without waiting for the next poll.
            if (std::optional<models::Robot> robot = state.value().robot) {
                robot->temporaryDefaultLocation.reset();
                appState.updateRobot(*robot);
                updateUI();
            }
            dismissAlerts();
        } catch (...) {
            showErrorAlert(std::current_exception());
        }
    }

    // `stopped` is this loop's own flag: a wake-up already queued when the loop is cancelled must not start
    // another pass.
    Awaitable<void> pollLoop(std::shared_ptr<Core> self, std::shared_ptr<std::atomic<bool>> stopped) {
        try {
            while (!stopped->load()) {
                const RobotTasksState current = state.value();
                // While a delete, loading or error dialog is open the fetch is skipped but the
                // loop goes on sleeping, so polling picks up by itself once they close. The reset
                // warning does not hold it back.
                if (!current.showDeleteAlert && !current.showLoadingAlert && !current.errorAlert) {
                    auto fetching = getRobot(self);
                    co_await std::move(fetching);
                }
                if (stopped->load()) break;
                // The pause starts after the fetch has ended, so the fetches of one loop do not
                // overlap: a fetch of 300 ms and an interval of 1000 ms give a pass about every
                // 1300 ms.
                co_await clock.sleepFor(options.pollingInterval);
            }
        } catch (...) {
            // Whatever ends the loop ends it quietly.
        }
    }

    void cancelPolling() {
        // The old loop's flag is raised before its scope is cancelled, and the new loop gets a
        // flag object of its own. Setting the old one back to false would let a late wake-up of
        // the old loop carry on.
        pollStopped->store(true);
        pollScope.cancel();
        pollScope = utility::getNewCoroutineScope(contexts.io, "RobotTasksViewModel poll");
        pollStopped = std::make_shared<std::atomic<bool>>(false);
    }

    robotlink::IMultiRobotComsClient& client;
    app::AppState& appState;
    const resources::IStringTable& strings;
    const utility::CoroutineContextProvider contexts;
    utility::IClock& clock;
    const Options options;
    // Called from any thread after a change that leaves a row's countdown running.
    std::function<void()> countdownsRun;

    utility::ObservableValue<RobotTasksState> state;
    utility::EventStream<std::string> snackbarError;
    mutable std::mutex robotIdMutex;
    std::string currentRobotId;
    // The span of the clock over which the countdown rows, as the ticker last left them, stay the same; none
    // when unknown. Rows replaced by another change count up the generation.
    std::mutex countdownMutex;
    std::uint64_t rowsGeneration = 0;
    std::optional<SteadySpan> steadyRows;
    // Work started by the user or by a recomputation; it ends with the view model, not with a pause.
    utility::CoroutineScope lifetimeScope;
    // The polling loop; replaced at every resume and pause, on the main executor only.
    utility::CoroutineScope pollScope;
    std::shared_ptr<std::atomic<bool>> pollStopped = std::make_shared<std::atomic<bool>>(false);
};

RobotTasksViewModel::RobotTasksViewModel(robotlink::IMultiRobotComsClient& multiRobotComsService,
                                         app::AppState& appState, const resources::IStringTable& strings,
                                         utility::CoroutineContextProvider contexts, utility::IClock& clock,
                                         Options options)
    : ViewModelWithLifecycle(contexts.main),
      m_core(std::make_shared<Core>(multiRobotComsService, appState, strings, contexts, clock, options)),
      m_uiTimer(contexts.main, clock, 0, options.uiPeriod.count(), [this] { updateUI(); }),
      m_countdownTicker(contexts.main, clock, options.countdownPeriod.count(),
                        options.countdownPeriod.count(), [this] {
                            // The timer never ticks after the view model cancelled it on the way out.
                            if (!m_core->tickRowCountdowns()) m_countdownTicker.cancel();
                        }) {
    // updateUI may call this from the io executor, so the ticker is started through a post to the
    // main one. The weak pointer is tested before `this` is used, which holds as long as the view
    // model is also destroyed on the main executor.
    m_core->countdownsRun = [main = contexts.main, alive = std::weak_ptr<const bool>(m_alive), this] {
        boost::asio::post(main, [alive, this] {
            // A countdown ran when this was posted; should none run by now, the first tick stops the timer.
            if (alive.lock() && m_resumed && !m_countdownTicker.isRunning()) m_countdownTicker.start();
        });
    };
    onCreate();
    // No robot id is set yet, so this first pass normally gives an empty queue; init runs it again
    // with the id.
    updateUI();
}

RobotTasksViewModel::~RobotTasksViewModel() {
    // Dropped first, so a ticker start that is already posted finds the pointer expired and leaves
    // the view model alone.
    m_alive.reset();
    m_uiTimer.cancel();
    m_countdownTicker.cancel();
    // The flag is raised directly instead of through cancelPolling, which would also create a new
    // scope and flag that nobody needs now.
    m_core->pollStopped->store(true);
    m_core->pollScope.cancel();
    m_core->lifetimeScope.cancel();
}

const utility::ObservableValue<RobotTasksState>& RobotTasksViewModel::state() const {
    return m_core->state;
}

const utility::EventStream<std::string>& RobotTasksViewModel::snackbarError() const {
    return m_core->snackbarError;
}

void RobotTasksViewModel::init(const RobotTasksView& pageArgs) {
    // Only the first call counts: a later one, even with another robot id, changes nothing.
    if (m_initialized) return;
    m_initialized = true;
    m_core->setRobotId(pageArgs.robotId);
    updateUI();
}

void RobotTasksViewModel::onDestroy() {
    ViewModelWithLifecycle::onDestroy();
    m_resumed = false;
    m_uiTimer.cancel();
    m_countdownTicker.cancel();
    m_core->cancelPolling();
    // Ends a delete, start, reset or refresh still under way. Unlike the polling scope, this one
    // is not replaced.
    m_core->lifetimeScope.cancel();
}

void RobotTasksViewModel::onPause() {
    ViewModelWithLifecycle::onPause();
    m_resumed = false;
    m_uiTimer.cancel();
    m_countdownTicker.cancel();
    m_core->cancelPolling();
}

void RobotTasksViewModel::onResume() {
    ViewModelWithLifecycle::onResume();
    m_resumed = true;
    updateUI();
    m_uiTimer.start();
    // Resuming twice without a pause must not leave two loops running, so the old one is stopped
    // first. This also supplies the fresh scope and flag that startPollDataTimer takes.
    m_core->cancelPolling();
    startPollDataTimer();
    // updateUI above has just refreshed the rows, so this decides from current data whether the
    // ticker is needed.
    updateCountdownTicker();
}

void RobotTasksViewModel::showDeleteAlert(const models::RobotTask& item) {
    std::string description = models::getDescription(item, m_core->strings, m_core->clock.now());
    // The question ends with its own mark; a description that closes a sentence ("... Can start in 2m 0s.")
    // would stand a full stop before it.
    if (description.ends_with('.')) description.pop_back();
    m_core->updateState([&](RobotTasksState& s) {
        s.showDeleteAlert = true;
        // The state keeps a copy of the task, so a poll that reorders or refreshes the queue does
        // not change which task the confirmation deletes.
        s.taskToDelete = item;
        s.taskToDeleteDescription = description;
    });
}

void RobotTasksViewModel::confirmDeleteAlert() {
    // The local copy lets the task hold the core itself rather than `this`, which may be gone
    // before the server answers. The other launches below do the same.
    auto core = m_core;
    core->lifetimeScope.launch([core]() -> Awaitable<void> {
        auto deleting = core->deleteTask(core);
        co_await std::move(deleting);
    });
}

void RobotTasksViewModel::dismissAlerts() {
    m_core->dismissAlerts();
}

void RobotTasksViewModel::startNextTask() {
    auto core = m_core;
    core->lifetimeScope.launch([core]() -> Awaitable<void> {
        auto starting = core->startNextTask();
        co_await std::move(starting);
    });
}

void RobotTasksViewModel::resetDefaultLocation() {
    m_core->updateState([](RobotTasksState& s) { s.showWarnAlert = true; });
}

void RobotTasksViewModel::confirmResetDefaultLocation() {
    auto core = m_core;
    // Set before the launch, so the loading dialog is up and polling held back even before the
    // coroutine gets its first turn.
    core->updateState([](RobotTasksState& s) { s.showLoadingAlert = true; });
    core->lifetimeScope.launch([core]() -> Awaitable<void> {
        auto resetting = core->resetTemporaryLocation(core);
        co_await std::move(resetting);
    });
}

void RobotTasksViewModel::onRefresh(std::function<void()> onComplete) {
    auto core = m_core;
    core->lifetimeScope.launch([core, onComplete = std::move(onComplete)]() -> Awaitable<void> {
        // The delay comes before the fetch, and getRobot may return at once when the link is down;
        // the completion is still posted in that case.
        co_await core->clock.sleepFor(core->options.refreshDelay);
        auto fetching = core->getRobot(core);
        co_await std::move(fetching);
        // The coroutine runs on the io executor, so the callback is posted to the main one. It
        // also runs after a failed fetch, because getRobot deals with its own errors; a cancelled
        // delay skips it.
        boost::asio::post(core->contexts.main, onComplete);
    });
}

void RobotTasksViewModel::updateUI() {
    m_core->updateUI();
}

Awaitable<void> RobotTasksViewModel::getRobot() {
    // Held in the coroutine's frame, this copy keeps the core alive across the await even if the
    // view model is destroyed meanwhile.
    auto core = m_core;
    auto fetching = core->getRobot(core);
    co_await std::move(fetching);
}

Awaitable<void> RobotTasksViewModel::updateAppState(models::Robot robot,
                                                    std::vector<models::RobotTask> robotTasks) {
    auto core = m_core;
    auto updating = core->updateAppState(core, std::move(robot), std::move(robotTasks));
    co_await std::move(updating);
}

Awaitable<void> RobotTasksViewModel::deleteTask() {
    auto core = m_core;
    auto deleting = core->deleteTask(core);
    co_await std::move(deleting);
}

void RobotTasksViewModel::startPollDataTimer() {
    auto core = m_core;
    // Takes the flag that cancelPolling has just made. The loop keeps this object, so a later
    // cancelPolling stops this loop and not its successor.
    auto stopped = core->pollStopped;
    core->pollScope.launch([core, stopped]() -> Awaitable<void> {
        auto polling = core->pollLoop(core, stopped);
        co_await std::move(polling);
    });
}

void RobotTasksViewModel::updateCountdownTicker() {
    if (m_resumed && anyCountdownRuns(m_core->state.value().taskRows)) {
        // A running ticker is left alone, so its rhythm is not restarted.
        if (!m_countdownTicker.isRunning()) m_countdownTicker.start();
    } else {
        m_countdownTicker.cancel();
    }
}

}  // namespace tallyvane::views::robot_tasks
