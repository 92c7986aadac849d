#pragma once
// What the core knows about its own build and the machine it runs on, computed once from the app's
// information file on first use and unchanged afterwards. Safe from any thread.

#include "core/config/BuildConfiguration.h"
#include "core/config/BuildType.h"
#include "core/config/Environment.h"
#include "core/config/Platform.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tallyvane::config {

struct PlatformValues {
    Environment environment = Environment::DEV;
    BuildType buildType = BuildType::DEBUG;
    std::string versionName = "0.0.0";
    std::int32_t versionCode = 0;
    Platform platform = Platform::Linux;
    // The operating system's version text.
    std::string iOSVersion;
    bool isiOS18OrLater = false;

    // Reads "ENV", "CFBundleShortVersionString" and "CFBundleVersion" from `configuration`, in that order.
    static PlatformValues compute(const BuildConfiguration& configuration, BuildType buildType,
                                  Platform platform, std::string osVersion);
};

// The process-wide values, from BuildConfiguration::instance().
const PlatformValues& platformValues();

// True when the text before the first "." is a decimal number of at least 18.
bool isVersion18OrLater(std::string_view version);
// The version text of this operating system: VERSION_ID of /etc/os-release, else the kernel release.
std::string operatingSystemVersion();

// "Tallyvane", with " Dev" in a DEV build.
std::string getAppName(const PlatformValues& values = platformValues());
// "PROD-RELEASE", "DEV-DEBUG", ...
std::string getEnvironment(const PlatformValues& values = platformValues());
// "1.4.0 (57)".
std::string getVersion(const PlatformValues& values = platformValues());
// The machine's host name, the name it shows to the network and the robot server.
std::string getDeviceName();

}  // namespace tallyvane::config
