/*
 * Scans text for numbered placeholders and replaces them with arguments. The scan reports
 * positions in the original text, and the filling step copies the stretches between them, so
 * placeholder-like characters inside an argument are never expanded.
 */
#include "core/resources/Placeholders.h"

#include "core/resources/ResourceErrors.h"

#include <fmt/format.h>

namespace tallyvane::resources {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Nine digits give at most 999999999, which fits even a 32-bit size_t, so the sum below cannot
// overflow.
constexpr std::size_t kMaxDigits = 9;

}  // namespace

std::vector<Placeholder> findPlaceholders(std::string_view text) {
    std::vector<Placeholder> found;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        std::size_t number = 0;
        while (j < text.size() && isDigit(text[j])) {
            // Here j - i is the count of digits including this one; further digits are skipped but
            // not added.
            if (j - i <= kMaxDigits) number = number * 10 + static_cast<std::size_t>(text[j] - '0');
            ++j;
        }
        const bool hasDigits = j > i + 1;
        if (hasDigits && j + 1 < text.size() && text[j] == '$' && isLetter(text[j + 1])) {
            // Zero is no valid argument number, so filling an overlong "s" or "d" placeholder
            // throws.
            if (j - i - 1 > kMaxDigits) number = 0;
            found.push_back(
                {.position = i, .length = j + 2 - i, .number = number, .conversion = text[j + 1]});
            i = j + 2;
        } else {
            // Moving on by one character lets a later "%" start its own match: in "%1%2$s" the
            // placeholder at position 2 is found.
            ++i;
        }
    }
    return found;
}

std::string fillPlaceholders(std::string_view text, std::span<const std::string> arguments,
                             std::string_view context) {
    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0;
    for (const Placeholder& placeholder : findPlaceholders(text)) {
        // Since copied does not move, a placeholder with another letter goes out unchanged with
        // the next stretch of text.
        if (placeholder.conversion != 's' && placeholder.conversion != 'd') continue;
        if (placeholder.number < 1 || placeholder.number > arguments.size()) {
            throw PlaceholderException(
                fmt::format("Resource with ID='{}': placeholder {} has no argument ({} given)", context,
                            text.substr(placeholder.position, placeholder.length), arguments.size()));
        }
        // For "Hi %1$s!" with "Ana", this appends "Hi ", then the argument; copied becomes 7 and
        // the tail adds "!".
        result.append(text.substr(copied, placeholder.position - copied));
        result.append(arguments[placeholder.number - 1]);
        copied = placeholder.position + placeholder.length;
    }
    result.append(text.substr(copied));
    return result;
}

}  // namespace tallyvane::resources
