#pragma once
// Whether this is a debug or a release build. A build without NDEBUG (assertions on) is DEBUG.

#include <string_view>

namespace tallyvane::config {

enum class BuildType { DEBUG, RELEASE };

template <typename E>
E fromValue(std::string_view value);

// RELEASE only for exactly "release".
template <>
inline BuildType fromValue<BuildType>(std::string_view value) {
    return value == "release" ? BuildType::RELEASE : BuildType::DEBUG;
}

constexpr std::string_view value(BuildType type) {
    return type == BuildType::RELEASE ? "release" : "debug";
}

constexpr std::string_view toString(BuildType type) {
    return type == BuildType::RELEASE ? "RELEASE" : "DEBUG";
}

constexpr BuildType currentBuildType() {
#ifdef NDEBUG
    return BuildType::RELEASE;
#else
    return BuildType::DEBUG;
#endif
}

}  // namespace tallyvane::config
