#pragma once
// The count fields of the quick-action dialogs (customers, route repeats): what an edit makes of the typed
// text, and what the field shows for a count. Pure functions; any thread.

#include "core/utility/TextRules.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tallyvane::views::quick_actions {

// The count an edit leaves: the typed number clamped to 0..100, 0 for a text that is not one.
inline std::int32_t countOf(std::string_view typed) {
    return utility::parseCount(typed);
}

// The empty text while the count is 0, else its decimal digits.
inline std::string countText(std::int32_t count) {
    return count == 0 ? std::string() : std::to_string(count);
}

}  // namespace tallyvane::views::quick_actions
