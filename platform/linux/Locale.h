#pragma once
// The device's region and preferred language, read from the POSIX locale variables. Safe from any thread
// (they only read the environment).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::platform::linux {

// Looks up one environment variable; empty when unset.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

EnvironmentLookup processEnvironment();

// The region of the locale that formats times (LC_ALL, LC_TIME, LANG): en_US.UTF-8 gives US; a locale
// without a region is returned whole (en); C, POSIX and no locale count as English (en).
std::string getLocale(const EnvironmentLookup& environment = processEnvironment());

// The first preferred language in the form en-US: the messages locale (LC_ALL, LC_MESSAGES, LANG), led by
// LANGUAGE's first entry as gettext does; encoding and "@modifier" dropped, "_" written as "-". A C, POSIX
// or missing messages locale gives "en".
std::string getDeviceLanguageCode(const EnvironmentLookup& environment = processEnvironment());

}  // namespace tallyvane::platform::linux
