#pragma once
// What a robot task is for. Reads any letter case; an unknown name reads as DEFAULT_LOCATION.
// Immutable constants; safe from any thread.

#include "core/models/Role.h"
#include "core/utility/JsonEnum.h"

#include <string_view>

namespace tallyvane::models {

enum class ActionIntent {
    DEFAULT_LOCATION,
    STANDBY,
    CALLED_FOR_STANDBY,
    NOTIFY_PENDING_TASK,
    GREET_CUSTOMER,
    CALLED_FOR_GREET_CUSTOMER,
    CALL_CUSTOMER,
    SEAT_CUSTOMER,
    TAKE_ORDER,
    CHECK_ON_CUSTOMER,
    MESSAGE_FROM_STAFF,
    CALLED_FOR_SERVICE,
    DELIVER,
    PICKUP_DELIVER,
    CLEANUP,
    CLEANING_LOCATION,
    ROUTE,
    KIOSK,
    WAIT_FOR_MISSED_DELIVERY_AT_PICKUP,
};
BOOST_DESCRIBE_ENUM(ActionIntent, DEFAULT_LOCATION, STANDBY, CALLED_FOR_STANDBY, NOTIFY_PENDING_TASK,
                    GREET_CUSTOMER, CALLED_FOR_GREET_CUSTOMER, CALL_CUSTOMER, SEAT_CUSTOMER, TAKE_ORDER,
                    CHECK_ON_CUSTOMER, MESSAGE_FROM_STAFF, CALLED_FOR_SERVICE, DELIVER, PICKUP_DELIVER,
                    CLEANUP, CLEANING_LOCATION, ROUTE, KIOSK, WAIT_FOR_MISSED_DELIVERY_AT_PICKUP)

constexpr utility::JsonEnumForm<ActionIntent> jsonEnumForm(ActionIntent) {
    return {"com.velmora.userapp.shared.models.robot.ActionIntent", ActionIntent::DEFAULT_LOCATION};
}

// The staff duty each intent belongs to.
Role role(ActionIntent intent);

}  // namespace tallyvane::models
