/*
 * Combines the information file, the compile-time build type and the running system into one set
 * of values, and formats names and versions from it. platformValues builds the set once through
 * compute, which fails if "ENV" is missing or the version code is not a number. The formatting
 * functions only read the set they are given.
 */
#include "core/config/PlatformValues.h"

#include <sys/utsname.h>
#include <unistd.h>
#include <charconv>
#include <fstream>

namespace tallyvane::config {

namespace {

// Accepts a whole decimal number: "57" and "+57" give 57, while "", "57a" and values beyond 32
// bits throw InvalidValue. The plus sign is removed first because from_chars does not accept one.
std::int32_t parseVersionCode(const std::string& text, const BuildConfiguration& configuration) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int32_t code = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
        throw BuildConfiguration::InvalidValue("CFBundleVersion", configuration.file());
    return code;
}

}  // namespace

PlatformValues PlatformValues::compute(const BuildConfiguration& configuration, BuildType buildType,
                                       Platform platform, std::string osVersion) {
    PlatformValues values;
    // "ENV" is the only required key here; the two version keys fall back to "0.0.0" and "0" when
    // they are absent or not text.
    values.environment = fromValue<Environment>(configuration.value("ENV"));
    values.buildType = buildType;
    values.versionName = configuration.textOrNothing("CFBundleShortVersionString").value_or("0.0.0");
    values.versionCode =
        parseVersionCode(configuration.textOrNothing("CFBundleVersion").value_or("0"), configuration);
    values.platform = platform;
    values.iOSVersion = std::move(osVersion);
    values.isiOS18OrLater = platform == Platform::iOS && isVersion18OrLater(values.iOSVersion);
    return values;
}

const PlatformValues& platformValues() {
    static const PlatformValues values = PlatformValues::compute(
        BuildConfiguration::instance(), currentBuildType(), Platform::Linux, operatingSystemVersion());
    return values;
}

bool isVersion18OrLater(std::string_view version) {
    // Without a dot the whole text is taken. Comparing as a number matters: "9.3" gives 9 and is
    // below 18, though as text "9" sorts after "18".
    const auto major = version.substr(0, version.find('.'));
    long number = 0;
    auto [end, error] = std::from_chars(major.data(), major.data() + major.size(), number);
    return !major.empty() && error == std::errc{} && end == major.data() + major.size() && number >= 18;
}

std::string operatingSystemVersion() {
    std::ifstream osRelease("/etc/os-release");
    for (std::string line; std::getline(osRelease, line);) {
        if (line.rfind("VERSION_ID=", 0) != 0) continue;
        // Skips the 11 characters of "VERSION_ID=" and then one pair of double quotes, so
        // VERSION_ID="22.04" gives 22.04. An empty value does not end the search.
        std::string value = line.substr(11);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (!value.empty()) return value;
    }
    utsname name{};
    // Empty text is returned only if the kernel query fails as well.
    return uname(&name) == 0 ? name.release : "";
}

std::string getAppName(const PlatformValues& values) {
    return values.environment == Environment::DEV ? "Tallyvane Dev" : "Tallyvane";
}

std::string getEnvironment(const PlatformValues& values) {
    return std::string(toString(values.environment)) + "-" + std::string(toString(values.buildType));
}

std::string getVersion(const PlatformValues& values) {
    return values.versionName + " (" + std::to_string(values.versionCode) + ")";
}

std::string getDeviceName() {
    // Zero-filled and filled to one byte less than its size, so the name stays terminated even if
    // it is cut short.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    return name;
}

}  // namespace tallyvane::config
