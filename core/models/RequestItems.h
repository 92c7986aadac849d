#pragma once
// The items of a guest's request in the order recorded, with how the bill is split.
// A value; safe from any thread.

#include "core/models/CustomerRequestItem.h"
#include "core/models/Translation.h"

#include <boost/describe/class.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace tallyvane::models {

struct RequestItems {
    std::vector<CustomerRequestItem> items = {};
    std::optional<Translation> splitBill;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.ai.RequestItems";

    bool operator==(const RequestItems&) const = default;
};
BOOST_DESCRIBE_STRUCT(RequestItems, (), (items, splitBill))

}  // namespace tallyvane::models
