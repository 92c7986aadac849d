#pragma once
// The kind of staff duty an action intent serves. Reads any letter case; an unknown name reads as OTHER.
// Immutable constants; safe from any thread.

#include "core/utility/JsonEnum.h"

#include <string_view>

namespace tallyvane::models {

enum class Role {
    OTHER,
    SERVER,
    DELIVERY,
    CLEANUP,
};
BOOST_DESCRIBE_ENUM(Role, OTHER, SERVER, DELIVERY, CLEANUP)

constexpr utility::JsonEnumForm<Role> jsonEnumForm(Role) {
    return {"com.velmora.userapp.shared.models.robot.Role", Role::OTHER};
}

// The first constant whose name matches without regard to letter case; OTHER for anything else.
Role safeValueOf(std::string_view value);

}  // namespace tallyvane::models
