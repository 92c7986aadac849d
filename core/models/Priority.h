#pragma once
// Three priority levels. Reads any letter case; an unknown name reads as NORMAL.
// Immutable constants; safe from any thread.

#include "core/utility/JsonEnum.h"

#include <string_view>

namespace tallyvane::models {

enum class Priority {
    NORMAL,
    HIGH,
    IMMEDIATE,
};
BOOST_DESCRIBE_ENUM(Priority, NORMAL, HIGH, IMMEDIATE)

constexpr utility::JsonEnumForm<Priority> jsonEnumForm(Priority) {
    return {"com.velmora.userapp.shared.models.Priority", Priority::NORMAL};
}

}  // namespace tallyvane::models
