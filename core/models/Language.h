#pragma once
// The languages the app can name, with their codes and their own names for themselves.
// Immutable; safe from any thread.

#include "core/utility/JsonEnum.h"

#include <string_view>

namespace tallyvane::models {

enum class Language { English, Spanish, ChineseMandarin };
BOOST_DESCRIBE_ENUM(Language, English, Spanish, ChineseMandarin)

constexpr utility::JsonEnumForm<Language> jsonEnumForm(Language) {
    return {"com.velmora.userapp.shared.models.Language"};
}

std::string_view fullCode(Language language);
std::string_view shortCode(Language language);
std::string_view title(Language language);

// The language whose short code equals the text exactly; English for anything else.
Language getLanguageByShortCode(std::string_view shortCode);

}  // namespace tallyvane::models
