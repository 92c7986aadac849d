#pragma once
// Arguments of a call-customer task: the guest and the table to show them to. A value; safe from any thread.

#include "core/models/CustomerInfo.h"
#include "core/models/Location.h"

#include <boost/describe/class.hpp>

#include <array>
#include <string_view>

namespace tallyvane::models {

struct CallCustomerArgs {
    CustomerInfo customerInfo;
    Location seatLocation;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.robot.CallCustomerArgs";
    static constexpr std::array<std::string_view, 2> kRequiredFields{"customerInfo", "seatLocation"};

    bool operator==(const CallCustomerArgs&) const = default;
};
BOOST_DESCRIBE_STRUCT(CallCustomerArgs, (), (customerInfo, seatLocation))

}  // namespace tallyvane::models
