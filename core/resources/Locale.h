#pragma once
// Which language the user prefers, read from a POSIX locale name or a BCP 47 tag. Pure functions; any thread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::resources {

// The language subtag of a locale, lower-cased: "es_MX.UTF-8" and "es-419" give "es", "zh-Hant-TW" gives
// "zh". "C", "POSIX" and the empty name carry no language and give "".
std::string languageOfLocale(std::string_view locale);

// The user's first preferred locale, as gettext would pick it: the first entry of LANGUAGE (unless the
// messages locale is C), then LC_ALL, LC_MESSAGES, LANG; "C" when none is set.
std::string preferredLocale(const std::function<std::optional<std::string>(const char*)>& readSetting);
std::string preferredLocaleFromEnvironment();

}  // namespace tallyvane::resources
