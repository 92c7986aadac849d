#pragma once
// Text and drawable lookup for the current locale. Code names a key through its generated constant, so a key
// that does not exist fails to compile:
//
//     #include "core/resources/Resources.h"
//     using namespace tallyvane::resources;
//     std::string title = getString(Res::string::title_settings_view);
//     std::string line = getString(Res::string::total_robots, 3);       // "Robots: 3"
//     std::string who = getString(Res::string::task_accepted_by, name);
//
// Each argument is turned into text (numbers in decimal, Booleans as "true"/"false") and fills every
// "%N$s" or "%N$d" of the text, N counted from 1; without arguments the text comes back as it is. Lookups
// read one entry of a strings file (the file is read once, and the text kept for later lookups) and are
// synchronous; they fail with ResourceException (no or several items, an entry out of step),
// MissingResourceException (the file is absent) or PlaceholderException (an argument is missing).
//
// `Resources::current()` is the process-wide instance the free functions use: files beside the executable (or
// under TALLYVANE_RESOURCES_DIR), the locale of the environment until `setLocale` changes it. A Resources
// object may be used from any thread.

#include "core/resources/IStringTable.h"
#include "core/resources/Res.h"
#include "core/resources/Resource.h"
#include "core/resources/ResourceErrors.h"

#include <fmt/format.h>

#include <array>
#include <concepts>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace tallyvane::resources {

// Anything a text can be made of: texts, numbers, Booleans and whatever else fmt can format.
// A range other than a text is left out, so that a list of ready texts goes to the span overload.
template <typename T>
concept TextArgument = std::is_convertible_v<const T&, std::string_view> ||
    (fmt::is_formattable<T>::value && !std::ranges::range<T>);

template <TextArgument T>
std::string argumentText(const T& argument) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(argument));
    } else {
        return fmt::format("{}", argument);
    }
}

class Resources : public IStringTable {
public:
    // `locale` is a POSIX locale name or a language tag ("es_MX.UTF-8", "zh-Hant-TW", "C").
    Resources(std::filesystem::path root, std::string_view locale);

    static Resources& current();

    // Switches the language of later lookups: "es..." gives the Spanish texts, "zh..." the Chinese ones, any
    // other language the default texts.
    void setLocale(std::string_view locale);
    std::string locale() const;
    std::string language() const;  // the locale's language subtag; "" for C
    const std::filesystem::path& root() const { return m_root; }

    std::string getString(const StringResource& resource) const;
    std::string getString(const StringResource& resource, std::span<const std::string> arguments) const;
    std::string getString(const StringResource& resource,
                          const std::vector<std::string>& args) const override {
        return getString(resource, std::span<const std::string>(args));
    }

    template <TextArgument First, TextArgument... Rest>
    std::string getString(const StringResource& resource, const First& first, const Rest&... rest) const {
        const std::array<std::string, 1 + sizeof...(Rest)> texts{argumentText(first), argumentText(rest)...};
        return getString(resource, std::span<const std::string>(texts));
    }

    // The SVG file of the drawable, for the UI to render.
    std::filesystem::path getDrawablePath(const DrawableResource& resource) const;

private:
    // The decoded text of one entry, read from its file on the first lookup only: screens look up the same
    // few hundred texts on every refresh.
    std::string readString(const ResourceItem& item, std::string_view key) const;

    const std::filesystem::path m_root;
    mutable std::mutex m_mutex;
    std::string m_locale;
    std::string m_language;
    // The bytes of a strings file, read whole on its first lookup: a start looks up a few hundred texts, and
    // opening the file for each cost more than reading it once.
    std::shared_ptr<const std::string> fileOf(const ResourceItem& item) const;

    mutable std::mutex m_textsMutex;
    // Keyed by the entry's file, offset and key; only texts that were read well are kept.
    mutable std::unordered_map<std::string, std::string> m_texts;
    mutable std::mutex m_filesMutex;
    mutable std::unordered_map<std::string, std::shared_ptr<const std::string>> m_files;
};

inline std::string getString(const StringResource& resource) {
    return Resources::current().getString(resource);
}

inline std::string getString(const StringResource& resource, std::span<const std::string> arguments) {
    return Resources::current().getString(resource, arguments);
}

template <TextArgument First, TextArgument... Rest>
std::string getString(const StringResource& resource, const First& first, const Rest&... rest) {
    return Resources::current().getString(resource, first, rest...);
}

inline std::filesystem::path getDrawablePath(const DrawableResource& resource) {
    return Resources::current().getDrawablePath(resource);
}

}  // namespace tallyvane::resources
