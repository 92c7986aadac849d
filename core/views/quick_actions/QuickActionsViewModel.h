#pragma once
// The view model of the quick-actions grid: builds the tiles from the stored arrangement, walks the staff
// through the dialogs an action needs, sends the action to the robot server, keeps the locations and routes
// loaded while the link is usable, and runs the grid's edit mode. Lives on the main executor; its background
// work runs there too, between suspensions.

#include "core/app/AppState.h"
#include "core/models/CallCustomerArgs.h"
#include "core/models/CustomerInfo.h"
#include "core/models/DeliverItemArgs.h"
#include "core/models/Location.h"
#include "core/models/QuickAction.h"
#include "core/models/Route.h"
#include "core/models/RouteExtras.h"
#include "core/models/TimeToWait.h"
#include "core/models/ZorvClientConnectionStatusEnum.h"
#include "core/platform/ReorderHapticFeedback.h"
#include "core/resources/IStringTable.h"
#include "core/robotlink/IMultiRobotComsClient.h"
#include "core/robotlink/IPollPendingTasksService.h"
#include "core/services/IUtilityService.h"
#include "core/utility/CancellableTimer.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/EventStream.h"
#include "core/utility/IClock.h"
#include "core/utility/MainExecutor.h"
#include "core/views/Routes.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "core/views/quick_actions/QuickActionsState.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tallyvane::views::quick_actions {

struct QuickActionsViewModelOptions {
    // The check whether the shown pending request is still there, while the screen is resumed.
    std::chrono::milliseconds pollingInterval{1000};
    // How often the loading looks whether the link is usable.
    std::chrono::milliseconds linkCheckInterval{100};
    // The pause before the loading tries again after a failure.
    std::chrono::milliseconds loadRetryDelay{2000};
    // How often the cached locations are checked for an entrance.
    std::chrono::milliseconds entranceCheckInterval{1000};
    // The pause before a pull-to-refresh starts loading.
    std::chrono::milliseconds refreshDelay{10};
};

class QuickActionsViewModel final : public ViewModelWithState<QuickActionsState> {
public:
    using Options = QuickActionsViewModelOptions;

    // The step of the action in progress, for whoever reads the view model; no step branches on it.
    enum class CurrentIntent {
        ShowCustomerInfo,
        ShowManualInput,
        ShowLocation,
        ShowRoute,
        ShowStandbyTimeAlert,
        ShowPriority
    };

    // The services, the state store, the string table and the haptics must outlive the main executor's last
    // turn, as the container's singletons do.
    QuickActionsViewModel(QuickActionsView pageArgs, services::IUtilityService& utilityService,
                          robotlink::IMultiRobotComsClient& multiRobotComsService,
                          robotlink::IPollPendingTasksService& pollPendingTasksService,
                          tallyvane::app::AppState& appState, const resources::IStringTable& strings,
                          platform::ReorderHapticFeedback& reorderHapticFeedback, utility::MainExecutor main,
                          utility::IClock& clock, Options options = {});
    ~QuickActionsViewModel() override;

    // Error texts of background loading, for the screen's toast; an emission waits for the current
    // collectors.
    utility::EventStream<std::string>& snackbarError() { return m_snackbarError; }
    // Asks the screen to open the pickup-and-delivery builder for the shown request.
    utility::EventStream<std::monostate>& goToCreatePickupView() { return m_goToCreatePickupView; }

    void onResume() override;
    void onPause() override;
    void onDestroy() override;

    // A tap on the tile of this kind of action. A disabled tile does nothing.
    void onQuickActionClicked(models::QuickActionType type);

    void dismissAlerts();
    void goToDefaultLocation();
    void goToEntranceToGreetCustomer();
    void goToEntranceToSeatCustomer();
    void goToCleaningLocation();
    void showCustomerInfoAlert();
    void showStandbyTimeAlert();
    void showConfirmSendRequestAlert();

    // The dialogs' answers. They leave closing the answering dialog to the screen.
    void onLocationSelected(const models::Location& location);
    void onRouteSelected(const models::Route& route);
    void onRouteExtrasSubmitted(const models::RouteExtras& routeExtras);
    void onStandbyTimeConfirmed(models::TimeToWait timeToWait);
    void onNormalPrioritySelected();
    void onCustomerInfoSubmitted(const models::CustomerInfo& customerInfo);
    void onTextSubmitted(const std::string& text);
    void onManualInputTextChanged(const std::string& text);

    void onSelectExistingCustomer();
    void onSuccessDismiss();
    // Both send the prepared action; while a send is under way they do nothing.
    void onConfirmSendRequest();
    void onRetry();
    // Reloads the locations and routes and rebuilds the tiles; `onComplete` runs on the main executor at the
    // end, however it went.
    void onRefresh(std::function<void()> onComplete);
    // The screen has carried out the move that `goToPendingTasksView` or `shouldGoBack` asked for: both flags
    // are cleared, so the next request is a change the screen sees again.
    void onNavigationTaken();

    // Edit mode.
    void startEdit();
    void onListUpdated(const std::vector<QuickActionItem>& list);
    void showHiddenItems();
    void cancelEdit();
    // Stores the arrangement (when it changed) and leaves edit mode; runs in the background.
    void saveEdit();

    // The tick of a drag in the grid: the grid is drawn on this thread and has no other way to the platform.
    void performHapticFeedback(platform::ReorderHapticFeedbackType type);
    // The pending requests a customer can be taken from, counted now.
    std::int32_t existingCustomerCount() const;

    CurrentIntent currentIntent() const { return m_currentIntent; }
    const std::vector<models::QuickAction>& quickActions() const { return m_quickActions; }

private:
    // Held by the view model's own tasks: a wake-up queued before the view model went away may still resume
    // one of them once, and it must then leave the view model alone.
    using Alive = std::weak_ptr<const bool>;

    // Starts `task` in `scope` unless the view model is gone by the time it would run.
    void launch(utility::CoroutineScope& scope, std::function<utility::Awaitable<void>()> task);
    void resetTaskInputs();
    void showLocationAlert();
    void showManualInputAlert();
    void showRouteAlert();
    void showPriorityAlert();
    void requestCreatePickupView();
    void startPollingTimer();
    void pollTick();
    void sendRequest();
    utility::Awaitable<void> sendInBackground(models::RobotTask task, Alive alive);

    void fetchInitialData();
    void cancelJobs();
    void onClientConnectionStatus(models::ZorvClientConnectionStatusEnum status);
    void updateUI();
    void resetState();
    utility::Awaitable<void> showSnackbarError(std::exception_ptr error);
    void onSendRequestError(const std::exception_ptr& error);
    utility::Awaitable<void> loadInitialData(Alive alive);
    utility::Awaitable<void> waitForUsableLink(Alive alive);
    utility::Awaitable<void> watchEntrance(Alive alive);
    utility::Awaitable<void> saveInBackground(Alive alive);
    std::vector<QuickActionItem> buildTiles(const std::vector<models::QuickAction>& actions) const;
    void logError(const std::exception_ptr& error) const;

    services::IUtilityService& m_utilityService;
    robotlink::IMultiRobotComsClient& m_multiRobotComsService;
    robotlink::IPollPendingTasksService& m_pollPendingTasksService;
    tallyvane::app::AppState& m_appState;
    const resources::IStringTable& m_strings;
    platform::ReorderHapticFeedback& m_reorderHapticFeedback;
    utility::IClock& m_clock;
    const Options m_options;
    const QuickActionsView m_pageArgs;

    utility::EventStream<std::string> m_snackbarError;
    utility::EventStream<std::monostate> m_goToCreatePickupView;
    // Holds only the loading of the locations and routes; replaced whenever that loading must stop.
    utility::CoroutineScope m_workScope;
    std::vector<models::QuickAction> m_quickActions;
    std::unique_ptr<utility::CancellableTimer> m_pollingTimer;
    CurrentIntent m_currentIntent = CurrentIntent::ShowLocation;
    bool m_sending = false;

    // The task inputs of the action being prepared; the state's taskActionIntent belongs with them.
    std::optional<models::Location> m_taskLocation;
    std::optional<models::Route> m_taskRoute;
    std::optional<std::string> m_staffMessage;
    std::optional<models::CallCustomerArgs> m_callCustomerArgs;
    models::DeliverItemArgs m_deliverItemArgs;
    std::optional<models::RouteExtras> m_routeExtras;
    std::optional<models::TimeToWait> m_standbyTimeToWait;

    robotlink::IMultiRobotComsClient::ConnectionStatusListener m_statusListener;
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

}  // namespace tallyvane::views::quick_actions
