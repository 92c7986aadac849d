#pragma once
// Where the resource files lie: beside the program, unless the setting names another folder.

#include <filesystem>
#include <string_view>

namespace tallyvane::resources {

// The setting that overrides the resource root (tests and unusual installs use it).
inline constexpr const char* kResourcesDirSetting = "TALLYVANE_RESOURCES_DIR";

// TALLYVANE_RESOURCES_DIR when set and not empty, else the folder of the running executable.
std::filesystem::path locateResourceRoot();

}  // namespace tallyvane::resources
