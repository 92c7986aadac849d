#pragma once
// What a guest wants done with one requested item. Reads any letter case; an unknown name reads as ADD.
// Immutable constants; safe from any thread.

#include "core/utility/JsonEnum.h"

#include <string_view>

namespace tallyvane::models {

enum class CustomerRequestItemOperation {
    ADD,
    MODIFY,
    CANCEL,
    QUESTION,
};
BOOST_DESCRIBE_ENUM(CustomerRequestItemOperation, ADD, MODIFY, CANCEL, QUESTION)

constexpr utility::JsonEnumForm<CustomerRequestItemOperation> jsonEnumForm(CustomerRequestItemOperation) {
    return {"com.velmora.userapp.shared.models.ai.CustomerRequestItemOperation",
            CustomerRequestItemOperation::ADD};
}

}  // namespace tallyvane::models
