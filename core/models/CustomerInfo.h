#pragma once
// A guest's details as the robot recorded them, and their description text line by line.
// A value; safe from any thread.

#include "core/models/CustomerInfoType.h"
#include "core/resources/IStringTable.h"

#include <boost/describe/class.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::models {

struct CustomerInfo {
    CustomerInfoType requestType = CustomerInfoType::Other;
    std::optional<std::string> name;
    std::int32_t count = 0;
    std::optional<std::string> phoneNumber;
    std::optional<std::string> email;
    std::optional<std::string> address;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.robot.CustomerInfo";
    static constexpr std::array<std::string_view, 2> kRequiredFields{"requestType", "count"};

    bool operator==(const CustomerInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(CustomerInfo, (), (requestType, name, count, phoneNumber, email, address))

// One line per known detail ("label: value"), joined by "\n", without a line break at the end.
std::string getDescription(const CustomerInfo& info, const resources::IStringTable& strings);

}  // namespace tallyvane::models
