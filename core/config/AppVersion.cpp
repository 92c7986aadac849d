/*
 * Appends the DEV and DEBUG marks independently, so a PROD release build shows just "1.4.0 (57)".
 */
#include "core/config/AppVersion.h"

namespace tallyvane::config {

std::string getAppVersion(const PlatformValues& values) {
    std::string version = getVersion(values);
    if (values.environment == Environment::DEV) version += " DEV";
    if (values.buildType == BuildType::DEBUG) version += " DEBUG";
    return version;
}

}  // namespace tallyvane::config
