#include "platform/linux/Cld2LanguageRecognizer.h"

// CLD2's header uses FILE without including its declaration.
#include <cstdio>

#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>

#include <climits>

namespace tallyvane::platform::linux {

std::optional<std::string> Cld2LanguageRecognizer::dominantLanguage(std::string_view text) const {
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    const CLD2::CLDHints hints{nullptr, nullptr, CLD2::UNKNOWN_ENCODING, CLD2::UNKNOWN_LANGUAGE};
    CLD2::Language top3[3];
    int percent3[3];
    double scores3[3];
    int textBytes = 0;
    bool isReliable = false;
    int validPrefixBytes = 0;
    // The extended call, unlike the simple ones, says "unknown" instead of guessing English for short text.
    const CLD2::Language language = CLD2::ExtDetectLanguageSummaryCheckUTF8(
        text.data(), static_cast<int>(text.size()), true, &hints, 0, top3, percent3, scores3, nullptr,
        &textBytes, &isReliable, &validPrefixBytes);
    if (language == CLD2::UNKNOWN_LANGUAGE || language == CLD2::TG_UNKNOWN_LANGUAGE) return std::nullopt;
    return std::string(CLD2::LanguageCode(language));
}

}  // namespace tallyvane::platform::linux
