#include "core/views/dialogs/ManualInputText.h"

#include <algorithm>

namespace tallyvane::views::dialogs {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal digits of the run plus one, without leading zeros. Done on the digits themselves so that no
// run is too long to count up.
std::string countUp(std::string_view digits) {
    std::string result(digits);
    std::size_t i = result.size();
    while (i > 0 && result[i - 1] == '9') result[--i] = '0';
    if (i == 0)
        result.insert(result.begin(), '1');
    else
        ++result[i - 1];
    const std::size_t firstNonZero = result.find_first_not_of('0');
    return result.substr(std::min(firstNonZero, result.size() - 1));
}

// The length in bytes of the UTF-8 sequence that starts with `lead`.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

bool isWhitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool isBlank(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = std::min(sequenceLength(lead), text.size() - i);
        char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if (!isWhitespace(c)) return false;
        i += length;
    }
    return true;
}

}  // namespace

std::string ManualInputText::addQuickItem(std::string_view text, std::string_view item) {
    if (text.ends_with(item)) {
        const std::size_t itemStart = text.size() - item.size();
        // A count is a run of digits and one space right before the item; the item is matched as plain text.
        std::size_t runEnd = itemStart;
        if (runEnd >= 2 && text[runEnd - 1] == ' ' && isDigit(text[runEnd - 2])) {
            --runEnd;
            std::size_t runStart = runEnd;
            while (runStart > 0 && isDigit(text[runStart - 1])) --runStart;
            return std::string(text.substr(0, runStart)) + countUp(text.substr(runStart, runEnd - runStart)) +
                   std::string(text.substr(runEnd));
        }
        return std::string(text.substr(0, itemStart)) + "2 " + std::string(item);
    }
    if (isBlank(text)) return std::string(item);
    return std::string(text) + ", " + std::string(item);
}

std::string ManualInputText::limitLength(std::string_view text, std::int32_t maxLength) {
    const std::int64_t limit = std::max<std::int32_t>(maxLength, 0);
    std::int64_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(text[i]));
        // A four-byte sequence is a surrogate pair in UTF-16: both halves fit or neither is kept.
        const std::int64_t needed = length == 4 ? 2 : 1;
        if (units + needed > limit) break;
        units += needed;
        i = std::min(i + length, text.size());
    }
    return std::string(text.substr(0, i));
}

std::int64_t ManualInputText::lengthInUnits(std::string_view text) {
    std::int64_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(text[i]));
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

}  // namespace tallyvane::views::dialogs
