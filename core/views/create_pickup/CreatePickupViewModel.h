#pragma once
// The view model of the pickup-and-delivery builder: the pickup location and one delivery per tray, the
// location picker's list, the send of the errand to the robot server and, while the builder serves a pending
// request, the check that the request is still there. Lives on the main executor; its background work (the
// location fetch, the send) runs there too, between suspensions, so every state change is made there.

#include "core/app/AppState.h"
#include "core/models/Delivery.h"
#include "core/models/Location.h"
#include "core/models/PendingTask.h"
#include "core/models/PickupDeliverArgs.h"
#include "core/resources/IStringTable.h"
#include "core/robotlink/IMultiRobotComsClient.h"
#include "core/robotlink/IPollPendingTasksService.h"
#include "core/services/IUtilityService.h"
#include "core/utility/CancellableTimer.h"
#include "core/utility/EventStream.h"
#include "core/utility/IClock.h"
#include "core/utility/MainExecutor.h"
#include "core/views/Routes.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "core/views/create_pickup/CreatePickupState.h"
#include "core/views/create_pickup/CreatePickupViewLocationAlertMode.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyvane::views::create_pickup {

struct CreatePickupViewModelOptions {
    // The check whether the pending request the builder serves is still there, while the screen is resumed.
    std::chrono::milliseconds pollingInterval{1000};
};

class CreatePickupViewModel final : public ViewModelWithState<CreatePickupState> {
public:
    using Options = CreatePickupViewModelOptions;

    // The services, the state store and the string table must outlive the main executor's last turn, as the
    // container's singletons do.
    CreatePickupViewModel(CreatePickupView pageArgs, services::IUtilityService& utilityService,
                          robotlink::IMultiRobotComsClient& multiRobotComsService,
                          robotlink::IPollPendingTasksService& pollPendingTasksService,
                          tallyvane::app::AppState& appState, const resources::IStringTable& strings,
                          utility::MainExecutor main, utility::IClock& clock, Options options = {});
    ~CreatePickupViewModel() override;

    // Failures of the location fetch and of picking or deleting, for the screen's toast; an emission waits
    // for the current collectors.
    utility::EventStream<std::string>& showSnackbarError() { return m_showSnackbarError; }

    void onResume() override;
    void onPause() override;

    // Opens the picker for the pickup location, or for the delivery at `selectedDeliveryIndex`.
    void showLocationAlert(CreatePickupViewLocationAlertMode createPickupLocationAlertMode,
                           std::optional<std::int32_t> selectedDeliveryIndex);
    void onLocationSelected(const models::Location& location);
    void onClearPickupLocation();

    void onPickupDeliverItemArgs(const models::PickupDeliverArgs& pickupDeliverArgs);
    // Appends a blank delivery on the lowest tray number no delivery holds.
    void onAddDelivery();
    // Asks to confirm the deletion of the delivery at this position.
    void onDelete(std::int32_t selectedDeliveryIndex);
    void onConfirmDelete();

    bool isConfirmEnabled() const { return state().value().isConfirmEnabled; }
    // Both send the errand; while a send is under way they do nothing.
    void sendRequest();
    void onRetry();

    void onDismissAlerts();
    void onSuccessDismiss();

    // The saved quick items a delivery's items input offers, as the settings hold them now.
    std::vector<std::string> pickupDeliverQuickItems() const {
        return m_appState.userSettings().pickupDeliverQuickItems;
    }

    CreatePickupViewLocationAlertMode locationAlertMode() const { return m_locationAlertMode; }
    const std::optional<models::PendingTask>& pendingTask() const { return m_pendingTask; }

private:
    // Held by the view model's own tasks: a wake-up queued before the view model went away may still resume
    // one of them once, and it must then leave the view model alone.
    using Alive = std::weak_ptr<const bool>;

    template <typename Edit>
    void update(Edit&& edit) {
        updateState([&edit](CreatePickupState& next) {
            std::forward<Edit>(edit)(next);
            next.isConfirmEnabled = isConfirmable(next);
        });
    }

    void launch(std::function<utility::Awaitable<void>()> task);
    void updateStateFromPendingTask();
    void startPollingTimer();
    void pollTick();
    utility::Awaitable<void> fetchLocations(services::LocationFilter filter, Alive alive);
    utility::Awaitable<void> sendInBackground(models::Location pickupLocation,
                                              std::vector<models::Delivery> deliveries, Alive alive);
    void handleError(const std::exception_ptr& error);
    // Logs the failure and shows its message as a toast; the state stays as it is.
    void reportToSnackbar(const std::exception_ptr& error);

    services::IUtilityService& m_utilityService;
    robotlink::IMultiRobotComsClient& m_multiRobotComsService;
    robotlink::IPollPendingTasksService& m_pollPendingTasksService;
    tallyvane::app::AppState& m_appState;
    const resources::IStringTable& m_strings;
    utility::IClock& m_clock;
    const Options m_options;

    utility::EventStream<std::string> m_showSnackbarError;
    CreatePickupViewLocationAlertMode m_locationAlertMode =
        CreatePickupViewLocationAlertMode::PICKUP_LOCATION;
    // The pending request the builder serves; detached once an errand for it was accepted.
    std::optional<models::PendingTask> m_pendingTask;
    std::unique_ptr<utility::CancellableTimer> m_pollingTimer;
    // From the check of a send until its background task has ended.
    bool m_sending = false;
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

}  // namespace tallyvane::views::create_pickup
