/*
 * Tries the setting first, then the folder of the running executable, and falls back to the
 * working directory when /proc/self/exe cannot be read.
 */
#include "core/resources/ResourceRoot.h"

#include <cstdlib>
#include <system_error>

namespace tallyvane::resources {

std::filesystem::path locateResourceRoot() {
    if (const char* overridden = std::getenv(kResourcesDirSetting); overridden && *overridden)
        return overridden;
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return executable.parent_path();
    // Gives an empty path if this fails too.
    return std::filesystem::current_path(error);
}

}  // namespace tallyvane::resources
