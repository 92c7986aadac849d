#pragma once
// The placeholders of a text: "%" + the argument's number (from 1) + "$" + "s" or "d". Every other character
// of the text, a lone "%" included, stays as it is. Pure functions; any thread.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::resources {

struct Placeholder {
    std::size_t position = 0;  // of the "%"
    std::size_t length = 0;
    std::size_t number = 0;  // 1 for the first argument; 0 when the digits do not fit
    char conversion = 's';   // the letter after "$"; only 's' and 'd' are filled

    bool operator==(const Placeholder&) const = default;
};

// Every "%<digits>$<letter>" of the text, in order, whatever the letter.
std::vector<Placeholder> findPlaceholders(std::string_view text);

// The text with each "%N$s" and "%N$d" replaced by the N-th argument. A placeholder without its argument
// throws PlaceholderException naming `context` (the resource's id).
std::string fillPlaceholders(std::string_view text, std::span<const std::string> arguments,
                             std::string_view context);

}  // namespace tallyvane::resources
