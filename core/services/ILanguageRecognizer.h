#pragma once
// Recognises the language a text is written in, on the device. Safe from any thread.

#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::services {

class ILanguageRecognizer {
public:
    virtual ~ILanguageRecognizer() = default;

    // The dominant language's code (en, es, zh-Hant), or nothing when no language can be recognised.
    virtual std::optional<std::string> dominantLanguage(std::string_view text) const = 0;
};

}  // namespace tallyvane::services
