#pragma once
// The text rules every layer shares: what counts as white space, blank and trimmed text, the fallbacks of
// an optional text, a cut counted in UTF-16 units and the count fields' parser. Pure functions, any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::utility {

// U+0009-000D, U+001C-0020, U+00A0, U+1680, U+2000-200A, U+2028, U+2029, U+202F, U+205F and U+3000.
// U+0085 and U+200B are not white space here.
bool isWhitespace(char32_t codePoint);

// Empty, or UTF-8 made only of white space. An ill-formed byte sequence is never white space.
bool isBlank(std::string_view text);

// The text without its leading and/or trailing white space (UTF-8).
std::string_view trimStart(std::string_view text);
std::string_view trimEnd(std::string_view text);
std::string_view trim(std::string_view text);

// "<null>" when the text is absent or blank, else the text unchanged.
std::string getValueOrNull(const std::optional<std::string>& text);

// The empty text when the text is absent or blank, else the text unchanged.
std::string getValueOrEmptyString(const std::optional<std::string>& text);

// The longest start of the UTF-8 text that takes at most `units` UTF-16 code units. A character outside
// the Basic Multilingual Plane that would cross the limit is left out whole, never halved. Each
// ill-formed byte sequence counts as one unit and is kept as it is.
std::string cutToUtf16Units(std::string_view text, std::size_t units);

// A count field's value: a decimal 32-bit integer with an optional "+" or "-" sign, clamped to 0..100.
// Anything that does not parse (other characters, white space, out of the 32-bit range) gives 0.
std::int32_t parseCount(std::string_view text);

}  // namespace tallyvane::utility
