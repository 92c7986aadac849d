#pragma once
// Which backend family this build talks to. Its text form is the constant's name ("DEV", "PROD"); its
// `value` is the lower-case text found in the app's information file.

#include <string_view>

namespace tallyvane::config {

enum class Environment { DEV, PROD };

template <typename E>
E fromValue(std::string_view value);

// PROD only for exactly "prod": any other text, "PROD" included, is DEV.
template <>
inline Environment fromValue<Environment>(std::string_view value) {
    return value == "prod" ? Environment::PROD : Environment::DEV;
}

constexpr std::string_view value(Environment environment) {
    return environment == Environment::PROD ? "prod" : "dev";
}

constexpr std::string_view toString(Environment environment) {
    return environment == Environment::PROD ? "PROD" : "DEV";
}

}  // namespace tallyvane::config
