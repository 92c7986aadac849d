/*
 * Maps each task intent to a staff duty through one stateless switch.
 */
#include "core/models/ActionIntent.h"

namespace tallyvane::models {

Role role(ActionIntent intent) {
    switch (intent) {
        case ActionIntent::GREET_CUSTOMER:
        case ActionIntent::CALLED_FOR_GREET_CUSTOMER:
        case ActionIntent::CALL_CUSTOMER:
        case ActionIntent::SEAT_CUSTOMER:
        case ActionIntent::TAKE_ORDER:
        case ActionIntent::CHECK_ON_CUSTOMER:
        case ActionIntent::MESSAGE_FROM_STAFF:
        case ActionIntent::CALLED_FOR_SERVICE:
            return Role::SERVER;
        case ActionIntent::DELIVER:
        case ActionIntent::PICKUP_DELIVER:
            return Role::DELIVERY;
        case ActionIntent::CLEANUP:
        case ActionIntent::CLEANING_LOCATION:
            return Role::CLEANUP;
        // Takes in the standby, pending-task, route, kiosk and missed-delivery intents as well as
        // DEFAULT_LOCATION, so an unknown name read from JSON ends here too. A newly added intent
        // also becomes OTHER unless it is listed above.
        default:
            return Role::OTHER;
    }
}

}  // namespace tallyvane::models
