/*
 * Trims, tests and cuts UTF-8 text by walking it forwards one code point at a time, and parses
 * small counts bytewise. The walk reports byte offsets, from which the trimming functions make
 * views into the caller's text, so that text must outlive them. Blankness is defined through
 * trimStart, and the two fallback functions build on it, which keeps one notion of white space
 * throughout.
 */
#include "core/utility/TextRules.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <charconv>

namespace tallyvane::utility {

namespace {

constexpr std::string_view kNull = "<null>";

// Calls `visit(codePoint, start, end)` for each code point of the UTF-8 text (a negative code point for
// an ill-formed sequence) until it returns false.
template <typename Visit>
void forEachCodePoint(std::string_view text, Visit&& visit) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // Offsets are 32-bit for the ICU macro below, so the text must be shorter than 2 GiB.
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 codePoint = 0;
        // Moves `offset` past the whole sequence. An ill-formed one still advances by at least one
        // byte, so the loop always ends.
        U8_NEXT(bytes, offset, length, codePoint);
        if (!visit(codePoint, static_cast<std::size_t>(start), static_cast<std::size_t>(offset))) return;
    }
}

bool isWhitespaceUnit(UChar32 codePoint) {
    return codePoint >= 0 && isWhitespace(static_cast<char32_t>(codePoint));
}

}  // namespace

bool isWhitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool isBlank(std::string_view text) {
    return trimStart(text).empty();
}

std::string_view trimStart(std::string_view text) {
    // Stays at the end when nothing but white space is found, which makes the result empty.
    std::size_t firstKept = text.size();
    forEachCodePoint(text, [&](UChar32 c, std::size_t start, std::size_t) {
        if (isWhitespaceUnit(c)) return true;
        firstKept = start;
        return false;
    });
    return text.substr(firstKept);
}

std::string_view trimEnd(std::string_view text) {
    // Walked forwards: stepping back over UTF-8 cannot tell a stray continuation byte from a character.
    std::size_t keptEnd = 0;
    forEachCodePoint(text, [&](UChar32 c, std::size_t, std::size_t end) {
        // White space moves nothing, but the next kept character takes it in: for "a b  " the end
        // goes to 1, then 3, and stays there.
        if (!isWhitespaceUnit(c)) keptEnd = end;
        return true;
    });
    return text.substr(0, keptEnd);
}

std::string_view trim(std::string_view text) {
    return trimEnd(trimStart(text));
}

// Only blankness is tested; " a " comes back with its spaces.
std::string getValueOrNull(const std::optional<std::string>& text) {
    if (!text || isBlank(*text)) return std::string(kNull);
    return *text;
}

std::string getValueOrEmptyString(const std::optional<std::string>& text) {
    if (!text || isBlank(*text)) return {};
    return *text;
}

std::string cutToUtf16Units(std::string_view text, std::size_t units) {
    std::size_t used = 0;
    std::size_t keptEnd = 0;
    forEachCodePoint(text, [&](UChar32 c, std::size_t, std::size_t end) {
        // For "a", U+1F600, "b" and a limit of 2, the count goes to 1 and then 3, so the walk
        // stops and only "a" is kept. A limit of 3 keeps both.
        used += c < 0 ? 1 : static_cast<std::size_t>(U16_LENGTH(c));
        if (used > units) return false;
        keptEnd = end;
        return true;
    });
    return std::string(text.substr(0, keptEnd));
}

std::int32_t parseCount(std::string_view text) {
    // from_chars takes a "-" but no "+"; after a "+" a second sign must still fail.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return 0;
    }
    if (text.empty()) return 0;
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Requiring `stop` at the end rejects "12x". A number beyond 32 bits is an error and gives 0,
    // not the upper bound: "2000000000" gives 100, "3000000000" gives 0.
    if (error != std::errc{} || stop != end) return 0;
    return value < 0 ? 0 : value > 100 ? 100 : value;
}

}  // namespace tallyvane::utility
