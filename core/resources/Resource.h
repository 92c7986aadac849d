#pragma once
// The records that name one resource: a string key or a drawable, and where each locale's entry of it lies in
// the resource files beside the program. Built at compile time by the generated Res.h; immutable, any thread.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tallyvane::resources {

struct LanguageQualifier {
    std::string_view language;  // a two-letter language code, "es" or "zh"

    bool operator==(const LanguageQualifier&) const = default;
};

// One file, or one entry of a file, that holds a resource for the locales its qualifier names.
struct ResourceItem {
    std::optional<LanguageQualifier> qualifiers;  // none: the item every other language falls back to
    std::string_view path;                        // relative to the resource root
    std::int64_t offset = -1;                     // first byte of the entry; -1: the whole file
    std::int64_t size = -1;  // bytes of the entry without its line end; -1: the whole file

    bool operator==(const ResourceItem&) const = default;
};

// A string key: the Spanish item, the Chinese item and the default item, in this order.
struct StringResource {
    std::string_view id;  // "string:" + key
    std::string_view key;
    std::array<ResourceItem, 3> items;

    friend bool operator==(const StringResource& a, const StringResource& b) { return a.id == b.id; }
};

// A drawable: one SVG file, read whole.
struct DrawableResource {
    std::string_view id;  // "drawable:" + name
    std::array<ResourceItem, 1> items;

    friend bool operator==(const DrawableResource& a, const DrawableResource& b) { return a.id == b.id; }
};

}  // namespace tallyvane::resources

template <>
struct std::hash<tallyvane::resources::StringResource> {
    std::size_t operator()(const tallyvane::resources::StringResource& r) const noexcept {
        return std::hash<std::string_view>{}(r.id);
    }
};

template <>
struct std::hash<tallyvane::resources::DrawableResource> {
    std::size_t operator()(const tallyvane::resources::DrawableResource& r) const noexcept {
        return std::hash<std::string_view>{}(r.id);
    }
};
