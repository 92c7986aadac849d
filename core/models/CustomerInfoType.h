#pragma once
// The kind of a guest's request as the robot recorded it. Reads any letter case; an unknown name reads as
// Other. Immutable constants; safe from any thread.

#include "core/utility/JsonEnum.h"

#include <string_view>

namespace tallyvane::models {

enum class CustomerInfoType {
    DineIn,
    PickUp,
    OrderTakeout,
    Delivery,
    Reservation,
    Voicemail,
    SupportRequest,
    Other,
};
BOOST_DESCRIBE_ENUM(CustomerInfoType, DineIn, PickUp, OrderTakeout, Delivery, Reservation, Voicemail,
                    SupportRequest, Other)

constexpr utility::JsonEnumForm<CustomerInfoType> jsonEnumForm(CustomerInfoType) {
    return {"com.velmora.userapp.shared.models.robot.CustomerInfoType", CustomerInfoType::Other};
}

}  // namespace tallyvane::models
