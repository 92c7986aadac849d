#pragma once
// The view model of the pending-requests list. It mirrors AppState's pending tasks, which the shared poller
// keeps fresh: the poller runs while the screen is resumed and its listeners bring the list in at both ends
// of every poll, and a change of the list in AppState (a venue's list forgotten when the connection changes,
// the first reply) shows at once. It also deletes a request through the robot server after the user confirmed
// it, and on each resume asks the screen's notification flow for the permission while it is still open. Every
// state change runs on the main executor; the poller's listeners only post there.

#include "core/app/AppState.h"
#include "core/platform/INotificationPermission.h"
#include "core/robotlink/IMultiRobotComsClient.h"
#include "core/robotlink/IPollPendingTasksService.h"
#include "core/utility/EventStream.h"
#include "core/utility/IClock.h"
#include "core/utility/MainExecutor.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "core/views/pending_tasks/PendingTasksState.h"

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace tallyvane::views::pending_tasks {

struct PendingTasksViewModelOptions {
    // The pause before the fetch of a pull-to-refresh.
    std::chrono::milliseconds refreshDelay{10};
};

class PendingTasksViewModel final : public ViewModelWithState<PendingTasksState> {
public:
    using Options = PendingTasksViewModelOptions;

    // Registers its listeners with the poller at once. The services, the state store and the permission
    // query outlive the view model.
    PendingTasksViewModel(robotlink::IMultiRobotComsClient& multiRobotComsService,
                          robotlink::IPollPendingTasksService& pollPendingTasksService,
                          tallyvane::app::AppState& appState,
                          platform::INotificationPermission& notifications, utility::MainExecutor main,
                          utility::IClock& clock, Options options = {});
    ~PendingTasksViewModel() override;

    // Readable texts of the poller's failures, for toasts; an emission waits for the current collectors.
    utility::EventStream<std::string>& snackbarError() const { return m_snackbarError; }
    // `true` when the screen's notification flow should ask for the permission; an emission waits for the
    // current collectors and is lost without one.
    utility::EventStream<bool>& requestedNotificationPermission() const {
        return m_requestedNotificationPermission;
    }

    void onResume() override;
    void onPause() override;
    void onDestroy() override;

    // What the poller reports, on the main executor (the handles registered with the poller hand over to it).
    void onGetPendingTasksState(bool fetching);
    void onError(const std::exception_ptr& e);

    // The user's actions, on the main executor.
    void showDeleteAlert(const models::PendingTask& item);
    void confirmDeleteAlert();
    void dismissAlerts();
    // `onComplete` runs on the main executor once the fetch is over; not at all when the refresh is
    // cancelled.
    void onRefresh(std::function<void()> onComplete);

private:
    using Alive = std::weak_ptr<const bool>;

    // Copies AppState's list into the state.
    void syncWithAppState();
    utility::Awaitable<void> deletePendingTask(Alive alive);
    utility::Awaitable<void> showSnackbarError(std::exception_ptr e, Alive alive);
    utility::Awaitable<void> refresh(std::function<void()> onComplete, Alive alive);
    // Asks for the notification permission while it is neither granted nor finally refused.
    utility::Awaitable<void> requestNotificationPermissionIfOpen(Alive alive);
    void removeListeners();

    robotlink::IMultiRobotComsClient& m_multiRobotComsService;
    robotlink::IPollPendingTasksService& m_pollPendingTasksService;
    tallyvane::app::AppState& m_appState;
    platform::INotificationPermission& m_notifications;
    utility::IClock& m_clock;
    const Options m_options;

    mutable utility::EventStream<std::string> m_snackbarError;
    mutable utility::EventStream<bool> m_requestedNotificationPermission;
    utility::ObservableValue<std::vector<models::PendingTask>>::Subscription m_tasksSubscription;
    utility::ObservableValue<bool>::Subscription m_loadedSubscription;
    robotlink::IPollPendingTasksService::StateListener m_stateListener;
    robotlink::IPollPendingTasksService::ErrorListener m_errorListener;
    // Held by the listeners and tasks: a handler queued before the view model went away must leave it alone.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

}  // namespace tallyvane::views::pending_tasks
