#pragma once
// The text rules of the manual-input area: what a quick-item tap makes of the typed text, and the cut of a
// text to the field's length limit. Texts are UTF-8; lengths count UTF-16 units, as the field shows them.
// Pure functions; safe from any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace tallyvane::views::dialogs {

class ManualInputText {
public:
    static constexpr std::int32_t kDefaultMaxLength = 300;

    // The text after a tap on `item`: a text ending with the item counts it up ("Water" -> "2 Water",
    // "2 Water" -> "3 Water"), a blank text becomes the item, any other text gets ", " and the item. The
    // length limit does not apply here; the next edit cuts the text.
    static std::string addQuickItem(std::string_view text, std::string_view item);

    // The text cut to at most `maxLength` UTF-16 units; a character that would be split at the limit is
    // dropped whole. A negative limit counts as 0.
    static std::string limitLength(std::string_view text, std::int32_t maxLength);

    // The text's length in UTF-16 units.
    static std::int64_t lengthInUnits(std::string_view text);
};

}  // namespace tallyvane::views::dialogs
