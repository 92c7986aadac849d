#pragma once
// Where the app keeps its files on Linux. Read from the environment on every call; safe from any thread.

#include <filesystem>

namespace tallyvane::platform::linux {

// TALLYVANE_DATA_DIR, else $XDG_DATA_HOME/tallyvane, else ~/.local/share/tallyvane. Throws
// std::runtime_error when none of these can be known.
std::filesystem::path dataDirectory();

}  // namespace tallyvane::platform::linux
