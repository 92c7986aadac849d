#pragma once
// Which slot the pickup builder's location picker fills: the pickup location, or the delivery location of
// the delivery at the state's selected index.

#include <boost/describe/enum.hpp>

namespace tallyvane::views::create_pickup {

enum class CreatePickupViewLocationAlertMode { PICKUP_LOCATION, DELIVERY_LOCATION };
BOOST_DESCRIBE_ENUM(CreatePickupViewLocationAlertMode, PICKUP_LOCATION, DELIVERY_LOCATION)

}  // namespace tallyvane::views::create_pickup
