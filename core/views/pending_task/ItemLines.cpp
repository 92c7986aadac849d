/*
 * Pairs lines of text with request items by position, so that each name gets its own item's
 * operation and quantity, and reduces a language tag to its base language.
 */
#include "core/views/pending_task/ItemLines.h"

#include "core/models/Labels.h"

namespace tallyvane::views::pending_task {

std::size_t lineCount(std::string_view text) {
    // Starts at one because the text after the last line break is a line too: empty text gives 1,
    // and "a" plus a trailing break gives 2, as formatItemLines() splits them.
    std::size_t count = 1;
    for (char c : text)
        if (c == '\n') ++count;
    return count;
}

std::optional<std::string> formatItemLines(const std::optional<std::string>& text,
                                           const std::vector<models::CustomerRequestItem>& items,
                                           const resources::IStringTable& strings) {
    if (!text) return std::nullopt;
    std::string result;
    std::size_t index = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text->find('\n', start);
        const std::string_view line =
            std::string_view(*text).substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (index > 0) result += '\n';
        if (index < items.size()) {
            const auto& item = items[index];
            result += "[" + models::getLabel(item.operation, strings) + "] " + std::to_string(item.quantity) +
                      " x ";
        }
        result += line;
        ++index;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return result;
}

std::string targetLanguageCode(std::string_view deviceLanguage) {
    // Without a "-" the whole text is kept, so "pt" stays "pt"; "-BR" leaves nothing and gives
    // "en".
    const std::string_view base = deviceLanguage.substr(0, deviceLanguage.find('-'));
    return base.empty() ? std::string("en") : std::string(base);
}

}  // namespace tallyvane::views::pending_task
