/*
 * Maps each language to its codes and title through one constant table, and finds a language again
 * from its short code.
 */
#include "core/models/Language.h"

namespace tallyvane::models {

namespace {
struct LanguageCodes {
    std::string_view fullCode;
    std::string_view shortCode;
    std::string_view title;
};
// Rows are indexed by enum value, so their order must follow the declaration: Spanish is 1 and
// reads "es-ES". A language added without a row would index past the end.
constexpr LanguageCodes kCodes[] = {
    {"en-US", "en", "English"},
    {"es-ES", "es", "Espa\u00f1ol"},
    {"zh-CN", "zh", "\u4e2d\u6587 (\u666e\u901a\u8bdd)"},
};
const LanguageCodes& codes(Language language) {
    return kCodes[static_cast<std::size_t>(language)];
}
}  // namespace

std::string_view fullCode(Language language) {
    return codes(language).fullCode;
}
std::string_view shortCode(Language language) {
    return codes(language).shortCode;
}
std::string_view title(Language language) {
    return codes(language).title;
}

Language getLanguageByShortCode(std::string_view code) {
    // Only the short code is compared, so "es" finds Spanish but "es-ES" falls through to English.
    for (Language language : utility::enumValues<Language>())
        if (codes(language).shortCode == code) return language;
    return Language::English;
}

}  // namespace tallyvane::models
