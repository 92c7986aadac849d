#pragma once
// The Compact Language Detector's side of language recognition. It lives in a module of its own
// (libtallyvane_cld2.so), so CLD2 and its tables are loaded when a text is first recognised, not when the
// program starts. Any thread.

#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::platform::linux {

struct Cld2Calls {
    static constexpr const char* kModule = "tallyvane_cld2";
    // extern "C" const Cld2Calls* tallyvane_cld2_calls();
    static constexpr const char* kEntry = "tallyvane_cld2_calls";

    // Cld2LanguageRecognizer::dominantLanguage.
    std::optional<std::string> (*dominantLanguage)(std::string_view text);
};

}  // namespace tallyvane::platform::linux
