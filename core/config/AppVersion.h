#pragma once
// The version text shown to staff and sent with reports: "1.4.0 (57) DEV DEBUG". Safe from any thread.

#include "core/config/PlatformValues.h"

#include <string>

namespace tallyvane::config {

std::string getAppVersion(const PlatformValues& values = platformValues());

}  // namespace tallyvane::config
