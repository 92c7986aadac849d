#pragma once
// The item lines of a request's detail: "[" operation label "] " quantity " x " name, one per line, and the
// language a request is translated into. Pure functions of their arguments and the string table; safe from
// any thread the table allows.

#include "core/models/CustomerRequestItem.h"
#include "core/resources/IStringTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::views::pending_task {

// The lines of `text` (split at every "\n", empty lines kept), each paired with the item at its position.
// A line past the last item has nothing to pair with and is kept as it is. Absent text gives absent lines.
std::optional<std::string> formatItemLines(const std::optional<std::string>& text,
                                           const std::vector<models::CustomerRequestItem>& items,
                                           const resources::IStringTable& strings);

// The number of lines formatItemLines makes of `text`.
std::size_t lineCount(std::string_view text);

// The part of the device's preferred language before "-" (pt-BR gives pt); "en" when there is none.
std::string targetLanguageCode(std::string_view deviceLanguage);

}  // namespace tallyvane::views::pending_task
