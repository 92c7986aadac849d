#pragma once
// Everything the quick-actions screen shows: the dialogs that are open and their contents, the tiles, the
// edit mode and the navigation flags the screen turns into one move each. A value; safe from any thread.

#include "core/models/ActionIntent.h"
#include "core/models/CustomerInfo.h"
#include "core/models/Location.h"
#include "core/models/PendingTask.h"
#include "core/models/Route.h"
#include "core/views/quick_actions/QuickActionFilter.h"
#include "core/views/quick_actions/QuickActionItem.h"

#include <boost/describe/class.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::views::quick_actions {

struct QuickActionsState {
    std::optional<models::PendingTask> pendingTask;
    std::vector<models::Location> locations;
    std::vector<models::Route> routes;
    bool showCustomerInfoAlert = false;
    bool showLocationAlert = false;
    bool showSelectRouteAlert = false;
    bool showSavingAlert = false;
    std::optional<std::string> successAlertMsg;
    std::optional<std::string> errorAlert;
    // The error shown is a failed send, which Retry repeats; a failed save offers no retry. Set with every
    // error and left as it is when the dialog closes, so the retry its closing precedes still reads it.
    bool retryAvailable = false;
    bool showKeyboardInputAlert = false;
    std::string manualInputAlertTitle;
    bool isManualInputRequired = false;
    bool showRouteExtrasAlert = false;
    bool canGoToEntrance = false;
    std::string locationAlertTitle;
    std::vector<QuickActionItem> quickActionItems;
    bool editing = false;
    bool showHidden = false;
    std::optional<models::CustomerInfo> initialCustomerInfo;
    std::optional<std::string> initialManualInputAlertText;
    bool goToPendingTasksView = false;
    bool shouldGoBack = false;
    std::optional<models::ActionIntent> taskActionIntent;
    bool showStandbyTimeAlert = false;
    std::optional<std::string> confirmItemName;
    bool showConfirmSendRequestAlert = false;
    QuickActionFilter initialSelectedFilter = QuickActionFilter::All;
    std::vector<models::Location> highlightLocations;

    static constexpr std::string_view kSerialName = "QuickActionsState";

    bool operator==(const QuickActionsState&) const = default;
};
BOOST_DESCRIBE_STRUCT(QuickActionsState, (),
                      (pendingTask, locations, routes, showCustomerInfoAlert, showLocationAlert,
                       showSelectRouteAlert, showSavingAlert, successAlertMsg, errorAlert, retryAvailable,
                       showKeyboardInputAlert, manualInputAlertTitle, isManualInputRequired,
                       showRouteExtrasAlert, canGoToEntrance, locationAlertTitle, quickActionItems, editing,
                       showHidden, initialCustomerInfo, initialManualInputAlertText, goToPendingTasksView,
                       shouldGoBack, taskActionIntent, showStandbyTimeAlert, confirmItemName,
                       showConfirmSendRequestAlert, initialSelectedFilter, highlightLocations))

}  // namespace tallyvane::views::quick_actions
