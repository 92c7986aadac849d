#pragma once
// Where the local reports live: the "reports" folder of the app's state folder (TALLYVANE_STATE_DIR, else
// $XDG_STATE_HOME/tallyvane, else ~/.local/state/tallyvane). Read from the environment on every call.

#include <filesystem>

namespace tallyvane::logging {

// Throws std::runtime_error when no folder can be known (no setting and no HOME).
std::filesystem::path stateDirectory();
std::filesystem::path reportsDirectory();

}  // namespace tallyvane::logging
