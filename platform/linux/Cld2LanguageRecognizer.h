#pragma once
// Recognises a text's language with the Compact Language Detector 2, on this computer. Stateless; safe
// from any thread.

#include "core/services/ILanguageRecognizer.h"

namespace tallyvane::platform::linux {

class Cld2LanguageRecognizer final : public services::ILanguageRecognizer {
public:
    // Nothing for text too short or too mixed to tell, and for text that is not UTF-8.
    std::optional<std::string> dominantLanguage(std::string_view text) const override;
};

}  // namespace tallyvane::platform::linux
