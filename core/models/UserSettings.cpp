/*
 * Both directions go through the shared jsonConfig, so stored settings are written and read under
 * the same rules.
 */
#include "core/models/UserSettings.h"

#include "core/utility/Json.h"

namespace tallyvane::models {

std::string UserSettings::toJson() const {
    return utility::jsonConfig.encode(*this);
}

UserSettings JsonToUserSettings(std::string_view json) {
    return utility::jsonConfig.decode<UserSettings>(json);
}

}  // namespace tallyvane::models
