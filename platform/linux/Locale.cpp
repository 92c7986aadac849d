/*
 * Derives a region and a language tag from locale variables obtained through a lookup function, so
 * a caller can supply its own environment. Both public functions pick the first non-empty variable
 * in their order of precedence and let localeName strip it to a bare name. The variable is chosen
 * before its value is judged: LC_ALL=C with LANG=de_DE gives "en", not the German locale.
 */
#include "platform/linux/Locale.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace tallyvane::platform::linux {

namespace {

std::optional<std::string> firstSet(const EnvironmentLookup& environment,
                                    std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (auto value = environment(name); value && !value->empty()) return value;
    return std::nullopt;
}

// en_US.UTF-8@euro gives en_US; C and POSIX give nullopt.
std::optional<std::string> localeName(std::string value) {
    value = value.substr(0, value.find_first_of(".@"));
    if (value.empty() || value == "C" || value == "POSIX") return std::nullopt;
    return value;
}

}  // namespace

EnvironmentLookup processEnvironment() {
    return [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a terminated string, which a string_view does not promise, hence the copy.
        if (const char* value = std::getenv(std::string(name).c_str())) return std::string(value);
        return std::nullopt;
    };
}

std::string getLocale(const EnvironmentLookup& environment) {
    auto value = firstSet(environment, {"LC_ALL", "LC_TIME", "LANG"});
    auto name = value ? localeName(*value) : std::nullopt;
    if (!name) return "en";
    // de_AT gives AT; a name without "_" starts at 0 and is returned whole.
    return name->substr(name->rfind('_') == std::string::npos ? 0 : name->rfind('_') + 1);
}

std::string getDeviceLanguageCode(const EnvironmentLookup& environment) {
    // As gettext does: the messages locale decides, and LANGUAGE (GNU's ordered list of preferred
    // languages) takes the lead only when that locale is not C or POSIX.
    auto messages = firstSet(environment, {"LC_ALL", "LC_MESSAGES", "LANG"});
    std::optional<std::string> name = messages ? localeName(*messages) : std::nullopt;
    if (!name) return "en";
    if (auto languages = environment("LANGUAGE"); languages && !languages->empty()) {
        std::string_view rest = *languages;
        while (!rest.empty()) {
            auto colon = rest.find(':');
            // Empty, C and POSIX entries are passed over: "C:pt_BR.UTF-8:fr" skips C and stops at
            // pt_BR, which becomes pt-BR below. If no entry is usable, the messages locale stays.
            if (auto preferred = localeName(std::string(rest.substr(0, colon)))) {
                name = preferred;
                break;
            }
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    std::replace(name->begin(), name->end(), '_', '-');
    return *name;
}

}  // namespace tallyvane::platform::linux
