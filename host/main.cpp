// The process entry point. Until the window exists it reports what this build is and where it keeps its data.
// A broken information file is reported by key and file, and the program stops with status 2.

#include "core/config/AppVersion.h"
#include "core/config/BuildConfiguration.h"
#include "core/config/BuildConstants.h"
#include "core/config/PlatformValues.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

using namespace tallyvane::config;

std::filesystem::path dataFolder() {
    if (const char* overridden = std::getenv("TALLYVANE_DATA_DIR"); overridden && *overridden)
        return overridden;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "tallyvane";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / ".local/share/tallyvane";
}

constexpr int kConfigurationError = 2;

}  // namespace

int main() {
    try {
        const PlatformValues& values = platformValues();
        const DeploymentValues& deployment = deploymentValues();
        std::cout << getAppName() << " " << getAppVersion() << "\n"
                  << "environment: " << getEnvironment() << "\n"
                  << "platform: " << toString(values.platform) << " " << values.iOSVersion << "\n"
                  << "device: " << getDeviceName() << "\n"
                  << "cloud host: " << deployment.GRPC_HOST << "\n"
                  << "information file: " << BuildConfiguration::instance().file().string() << "\n"
                  << "data folder: " << dataFolder().string() << "\n"
                  << "The staff screens are not part of this build yet.\n";
    } catch (const BuildConfiguration::BuildConfigurationError& error) {
        std::cerr << "Configuration error: " << error.describe() << "\n";
        return kConfigurationError;
    } catch (const BuildConfiguration::UnreadableFile& error) {
        std::cerr << "Configuration error: " << error.what() << "\n";
        return kConfigurationError;
    }
    return EXIT_SUCCESS;
}
