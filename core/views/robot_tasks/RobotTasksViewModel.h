#pragma once
// One robot's task queue. While the screen is resumed it recomputes its state from the state store every
// second and asks the robot server for the robot and its tasks once a second (skipped while a confirmation,
// loading or error dialog is open); staff delete a task, start the next one and reset the temporary wait
// location. Lifecycle calls, the user's actions and the timers run on the main executor; requests and the
// work after them run on the I/O executor.

#include "core/app/AppState.h"
#include "core/config/BuildConstants.h"
#include "core/models/Robot.h"
#include "core/models/RobotTask.h"
#include "core/resources/IStringTable.h"
#include "core/robotlink/IMultiRobotComsClient.h"
#include "core/utility/Awaitable.h"
#include "core/utility/CancellableTimer.h"
#include "core/utility/CoroutineContextProvider.h"
#include "core/utility/EventStream.h"
#include "core/utility/IClock.h"
#include "core/utility/ObservableValue.h"
#include "core/views/Routes.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "core/views/robot_tasks/RobotTasksState.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tallyvane::views::robot_tasks {

struct RobotTasksViewModelOptions {
    // The period of the recomputation from the state store.
    std::chrono::milliseconds uiPeriod{config::POLLING_INTERVAL};
    // The pause after the end of each pass of the polling loop.
    std::chrono::milliseconds pollingInterval{config::POLLING_INTERVAL};
    // The pause between a pull and its fetch.
    std::chrono::milliseconds refreshDelay{10};
    // How long the start button stays busy after the robot server took the request.
    std::chrono::milliseconds startNextTaskHold{1000};
    // How often the rows' countdowns are worked out again while one runs.
    std::chrono::milliseconds countdownPeriod{100};
};

class RobotTasksViewModel final : public ViewModelWithLifecycle {
public:
    using Options = RobotTasksViewModelOptions;
    using StateType = RobotTasksState;

    // The client, the state store and the string table outlive the view model, as the container's
    // singletons do.
    RobotTasksViewModel(robotlink::IMultiRobotComsClient& multiRobotComsService,
                        tallyvane::app::AppState& appState, const resources::IStringTable& strings,
                        utility::CoroutineContextProvider contexts, utility::IClock& clock,
                        Options options = {});
    ~RobotTasksViewModel() override;

    const utility::ObservableValue<RobotTasksState>& state() const;
    // Readable error texts of fetches and of starting a task; a text emitted while nobody collects is lost.
    const utility::EventStream<std::string>& snackbarError() const;

    // Only the first call counts: the robot id is fixed for the view model's life.
    void init(const RobotTasksView& pageArgs);

    void onDestroy() override;
    void onPause() override;
    void onResume() override;

    void showDeleteAlert(const models::RobotTask& item);
    // Deletes the chosen task in the background; returns at once.
    void confirmDeleteAlert();
    // Closes every dialog; the chosen task stays chosen.
    void dismissAlerts();
    // Asks the robot server to start the next task, in the background; returns at once.
    void startNextTask();
    // Asks for the confirmation of the reset.
    void resetDefaultLocation();
    // Resets the temporary wait location in the background; returns at once.
    void confirmResetDefaultLocation();
    // Fetches once after a short pause, then calls `onComplete` on the main executor; a pause does not stop
    // it.
    void onRefresh(std::function<void()> onComplete);

    // Recomputes the state from the state store; any thread.
    void updateUI();
    utility::Awaitable<void> getRobot();
    utility::Awaitable<void> updateAppState(models::Robot robot, std::vector<models::RobotTask> robotTasks);
    utility::Awaitable<void> deleteTask();

private:
    // Everything the background tasks touch; they share its ownership, so none of them outlives it.
    struct Core;
    void startPollDataTimer();
    void updateCountdownTicker();

    std::shared_ptr<Core> m_core;
    utility::CancellableTimer m_uiTimer;
    utility::CancellableTimer m_countdownTicker;
    bool m_initialized = false;
    bool m_resumed = false;
    // Lets a call posted to the main executor find out whether the view model is still there.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

}  // namespace tallyvane::views::robot_tasks
