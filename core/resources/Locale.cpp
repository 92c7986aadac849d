/*
 * Picks the user's locale name from environment-style settings and reduces a locale name to its
 * language. The lookup takes its settings through a callback, and the environment version just
 * supplies getenv. The reduction also serves the lookup itself, to recognise a C or POSIX messages
 * locale.
 */
#include "core/resources/Locale.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace tallyvane::resources {

std::string languageOfLocale(std::string_view locale) {
    const auto end = locale.find_first_of("_-.@");
    std::string language(locale.substr(0, end));
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The suffix is already cut off, so "C.UTF-8" also ends up here as "c" and yields no language.
    if (language == "c" || language == "posix") return {};
    return language;
}

std::string preferredLocale(const std::function<std::optional<std::string>(const char*)>& readSetting) {
    auto setting = [&](const char* name) -> std::string {
        auto value = readSetting(name);
        return value ? *value : std::string();
    };
    std::string messages;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        messages = setting(name);
        // A variable that is set but empty counts as unset, so the search moves on to the next
        // one.
        if (!messages.empty()) break;
    }
    // gettext ignores LANGUAGE while the messages locale is C, and so do we.
    if (!languageOfLocale(messages).empty()) {
        const std::string list = setting("LANGUAGE");
        std::string_view rest(list);
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            const auto first = rest.substr(0, colon);
            // Empty entries are skipped: ":es:en" gives "es". The result is copied because the
            // view points into the local list.
            if (!first.empty()) return std::string(first);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    return messages.empty() ? "C" : messages;
}

std::string preferredLocaleFromEnvironment() {
    return preferredLocale([](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    });
}

}  // namespace tallyvane::resources
