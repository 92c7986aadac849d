/*
 * Picks the state folder from the first environment variable that is set and not empty, and
 * derives the reports folder from it. Only paths are computed; no folder is created here.
 */
#include "core/logging/ReportsFolder.h"

#include <cstdlib>
#include <stdexcept>

namespace tallyvane::logging {

std::filesystem::path stateDirectory() {
    // This value is used as it stands, while XDG_STATE_HOME gets a subfolder: "/x" there gives
    // "/x/tallyvane".
    if (const char* overridden = std::getenv("TALLYVANE_STATE_DIR"); overridden && *overridden)
        return overridden;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "tallyvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/state/tallyvane";
    throw std::runtime_error("The app's state folder is unknown: set TALLYVANE_STATE_DIR or HOME");
}

std::filesystem::path reportsDirectory() {
    return stateDirectory() / "reports";
}

}  // namespace tallyvane::logging
