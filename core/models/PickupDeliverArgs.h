#pragma once
// Arguments of a pickup-and-deliver task: one delivery per tray, in tray order. A value; safe from any
// thread.

#include "core/models/Delivery.h"

#include <boost/describe/class.hpp>

#include <array>
#include <string_view>
#include <vector>

namespace tallyvane::models {

struct PickupDeliverArgs {
    std::vector<Delivery> deliveries;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.robot.PickupDeliverArgs";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"deliveries"};

    bool operator==(const PickupDeliverArgs&) const = default;
};
BOOST_DESCRIBE_STRUCT(PickupDeliverArgs, (), (deliveries))

}  // namespace tallyvane::models
