// The process entry point. Until the window exists it reports what this build is and where it keeps its data.

#include "host/Version.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

std::filesystem::path dataFolder() {
    if (const char* overridden = std::getenv("TALLYVANE_DATA_DIR"); overridden && *overridden) return overridden;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tallyvane";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / ".local/share/tallyvane";
}

}  // namespace

int main() {
    std::cout << "Tallyvane " << TALLYVANE_VERSION << "\n"
              << "data folder: " << dataFolder().string() << "\n"
              << "The staff screens are not part of this build yet.\n";
    return EXIT_SUCCESS;
}
