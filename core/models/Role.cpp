/*
 * Name lookup that ignores letter case; a miss becomes OTHER, not an error.
 */
#include "core/models/Role.h"

namespace tallyvane::models {

Role safeValueOf(std::string_view value) {
    return utility::enumFromNameIgnoreCase<Role>(value).value_or(Role::OTHER);
}

}  // namespace tallyvane::models
