#pragma once
// Shared helpers of the resource tests: the generated files beside the test program, and one lookup per
// locale.

#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>

namespace tallyvane::resources::testing {

struct LocaleCase {
    std::string_view name;  // for test names
    std::string_view locale;
    std::size_t item;  // index of the item the locale reads: 0 es, 1 zh, 2 default
    std::string_view path;

    friend void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }
};

inline constexpr std::array<LocaleCase, 3> kTableLocales{{
    {"Spanish", "es_ES.UTF-8", 0, Res::kSpanishStringsPath},
    {"Chinese", "zh_CN.UTF-8", 1, Res::kChineseStringsPath},
    {"Default", "en_US.UTF-8", 2, Res::kDefaultStringsPath},
}};

inline std::string readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tallyvane::resources::testing
