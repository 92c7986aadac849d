#pragma once
// Arguments of a deliver task: the trays to deliver, the guest and where to pick up.
// A value; safe from any thread.

#include "core/models/Location.h"

#include <boost/describe/class.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::models {

struct DeliverItemArgs {
    std::vector<std::int32_t> selectedTrays = {};
    std::optional<std::string> customerName;
    std::optional<Location> pickupLocation;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.robot.DeliverItemArgs";

    bool operator==(const DeliverItemArgs&) const = default;
};
BOOST_DESCRIBE_STRUCT(DeliverItemArgs, (), (selectedTrays, customerName, pickupLocation))

}  // namespace tallyvane::models
