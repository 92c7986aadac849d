#include "core/views/dialogs/ManualInputText.h"

#include "core/utility/TextRules.h"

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
    if (utility::isBlank(text)) return std::string(item);
    return std::string(text) + ", " + std::string(item);
}

std::string ManualInputText::limitLength(std::string_view text, std::int32_t maxLength) {
    return utility::cutToUtf16Units(text, static_cast<std::size_t>(std::max<std::int32_t>(maxLength, 0)));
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
