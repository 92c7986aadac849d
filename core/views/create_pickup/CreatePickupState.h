#pragma once
// Everything the pickup-and-delivery builder shows: the picker's locations, the pickup location, the
// deliveries being edited, the dialogs that are open, the navigation flags and whether the errand may be
// sent. A value; safe from any thread.

#include "core/models/Delivery.h"
#include "core/models/Location.h"
#include "core/models/PickupDeliverArgs.h"

#include <boost/describe/class.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::views::create_pickup {

// A delivery nobody has filled in yet: empty item texts, no location (the placeholder), no customer name.
inline models::Delivery blankDelivery(std::int32_t trayIndex) {
    return models::Delivery{
        .items = {},
        .trayIndex = trayIndex,
        .deliveryLocation = models::Location{.name = "", .type = models::LocationType::OTHER},
        .customerName = std::nullopt};
}

struct CreatePickupState {
    std::vector<models::Location> locations;
    std::optional<models::Location> pickupLocation;
    models::PickupDeliverArgs pickupDeliverArgs{.deliveries = {blankDelivery(1)}};
    bool showLocationAlert = false;
    bool showDeleteAlert = false;
    std::optional<std::int32_t> selectedDeliveryIndex;
    bool confirmationLoading = false;
    std::optional<std::string> errorAlert;
    bool goToPendingTasksView = false;
    bool shouldGoBack = false;
    bool isNotifyPendingTasks = false;
    std::vector<models::Location> highlightLocations;
    std::optional<std::string> successAlertMsg;
    // Derived from the fields above on every change, so the send button follows the state it is drawn
    // with.
    bool isConfirmEnabled = false;

    static constexpr std::string_view kSerialName = "CreatePickupState";

    bool operator==(const CreatePickupState&) const = default;
};
BOOST_DESCRIBE_STRUCT(CreatePickupState, (),
                      (locations, pickupLocation, pickupDeliverArgs, showLocationAlert, showDeleteAlert,
                       selectedDeliveryIndex, confirmationLoading, errorAlert, goToPendingTasksView,
                       shouldGoBack, isNotifyPendingTasks, highlightLocations, successAlertMsg,
                       isConfirmEnabled))

// True when the errand can be sent: a pickup location, at least one delivery, and every delivery with a
// location name and a staff-facing item text that are not blank.
bool isConfirmable(const CreatePickupState& state);

}  // namespace tallyvane::views::create_pickup
