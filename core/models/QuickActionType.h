#pragma once
// The kinds of entry of the quick-actions grid. Reads any letter case; an unknown name reads as UNKNOWN.
// Immutable constants; safe from any thread.

#include "core/utility/JsonEnum.h"

#include <string_view>

namespace tallyvane::models {

enum class QuickActionType {
    GO_TO_DEFAULT,
    GO_TO_ENTRANCE_AND_STANDBY,
    GO_TO_ENTRANCE_TO_SEAT_CUSTOMER,
    SHOW_CUSTOMER_SEAT,
    GO_TO_TABLE_TO_TAKE_ORDER,
    GO_TO_TABLE_TO_CHECK_CUSTOMER,
    GO_TO_TABLE_WITH_MESSAGE,
    GO_TO_LOCATION_TO_DELIVER,
    PICKUP_AND_DELIVER,
    GO_TO_LOCATION_TO_CLEANUP,
    GO_TO_CLEANING_LOCATION,
    GO_TO_LOCATION_AND_STANDBY,
    ROUTE,
    KIOSK,
    UNKNOWN,
};
BOOST_DESCRIBE_ENUM(QuickActionType, GO_TO_DEFAULT, GO_TO_ENTRANCE_AND_STANDBY,
                    GO_TO_ENTRANCE_TO_SEAT_CUSTOMER, SHOW_CUSTOMER_SEAT, GO_TO_TABLE_TO_TAKE_ORDER,
                    GO_TO_TABLE_TO_CHECK_CUSTOMER, GO_TO_TABLE_WITH_MESSAGE, GO_TO_LOCATION_TO_DELIVER,
                    PICKUP_AND_DELIVER, GO_TO_LOCATION_TO_CLEANUP, GO_TO_CLEANING_LOCATION,
                    GO_TO_LOCATION_AND_STANDBY, ROUTE, KIOSK, UNKNOWN)

constexpr utility::JsonEnumForm<QuickActionType> jsonEnumForm(QuickActionType) {
    return {"com.velmora.userapp.shared.models.quickActions.QuickActionType", QuickActionType::UNKNOWN};
}

}  // namespace tallyvane::models
