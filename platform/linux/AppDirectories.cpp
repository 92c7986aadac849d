/*
 * Picks the data folder from the first of three environment variables that is set and not empty,
 * so an empty one falls through to the next; the folder is neither created nor checked here.
 */
#include "platform/linux/AppDirectories.h"

#include <cstdlib>
#include <stdexcept>

namespace tallyvane::platform::linux {

std::filesystem::path dataDirectory() {
    if (const char* data = std::getenv("TALLYVANE_DATA_DIR"); data && *data) return data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "tallyvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "tallyvane";
    throw std::runtime_error("Neither TALLYVANE_DATA_DIR, XDG_DATA_HOME nor HOME is set");
}

}  // namespace tallyvane::platform::linux
