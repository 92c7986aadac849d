#pragma once
// Whether a requested item can be ordered. Reads any letter case; an unknown name reads as ORDERABLE.
// Immutable constants; safe from any thread.

#include "core/utility/JsonEnum.h"

#include <string_view>

namespace tallyvane::models {

enum class CustomerRequestItemType {
    ORDERABLE,
    NON_ORDERABLE,
};
BOOST_DESCRIBE_ENUM(CustomerRequestItemType, ORDERABLE, NON_ORDERABLE)

constexpr utility::JsonEnumForm<CustomerRequestItemType> jsonEnumForm(CustomerRequestItemType) {
    return {"com.velmora.userapp.shared.models.ai.CustomerRequestItemType",
            CustomerRequestItemType::ORDERABLE};
}

}  // namespace tallyvane::models
