#pragma once
// One item of a guest's request: what to do with it, whether it can be ordered, its name, how many and
// who pays. A value; safe from any thread.

#include "core/models/CustomerRequestItemOperation.h"
#include "core/models/CustomerRequestItemType.h"
#include "core/models/Translation.h"

#include <boost/describe/class.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::models {

struct CustomerRequestItem {
    CustomerRequestItemOperation operation = CustomerRequestItemOperation::ADD;
    CustomerRequestItemType type = CustomerRequestItemType::ORDERABLE;
    Translation itemName;
    std::int32_t quantity = 0;
    std::optional<std::string> billedTo;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.CustomerRequestItem";
    static constexpr std::array<std::string_view, 4> kRequiredFields{"operation", "type", "itemName",
                                                                     "quantity"};

    bool operator==(const CustomerRequestItem&) const = default;
};
BOOST_DESCRIBE_STRUCT(CustomerRequestItem, (), (operation, type, itemName, quantity, billedTo))

}  // namespace tallyvane::models
