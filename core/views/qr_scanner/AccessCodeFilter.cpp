/*
 * Reduces whatever was typed or pasted to an upper-case code of bounded length. Characters are
 * filtered first, then case-mapped, then cut, and the cursor and composition ranges are fitted to
 * the finished text last.
 */
#include "core/views/qr_scanner/AccessCodeFilter.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace tallyvane::views::qr_scanner {

namespace {

bool isLetterOrDigit(char16_t unit) {
    if (unit < 0x80) {
        return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') ||
               (unit >= u'0' && unit <= u'9');
    }
    switch (u_charType(unit)) {
        case U_DECIMAL_DIGIT_NUMBER:
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER:
            return true;
        default:
            return false;
    }
}

// With the text "AB1", a cursor at 5 becomes 3, the end of the text.
TextRange clamp(TextRange range, std::int64_t length) {
    return {std::clamp<std::int64_t>(range.start, 0, length), std::clamp<std::int64_t>(range.end, 0, length)};
}

}  // namespace

AccessCodeEdit filterAccessCode(std::u16string_view text, TextRange selection,
                                std::optional<TextRange> composition) {
    icu::UnicodeString kept;
    for (char16_t unit : text)
        if (isLetterOrDigit(unit)) kept.append(static_cast<UChar>(unit));
    // The root locale: the same upper case on every device, whatever its language (no Turkish dotted I).
    kept.toUpper(icu::Locale::getRoot());
    // The cut follows the case mapping because that can lengthen the text: 30 units of 'ß' become
    // 60 of 'S', of which 30 stay.
    if (kept.length() > static_cast<std::int32_t>(kAccessCodeMaxUnits)) kept.truncate(kAccessCodeMaxUnits);

    AccessCodeEdit edit;
    // The length is passed explicitly, as ICU's buffer need not end in a null.
    edit.text.assign(reinterpret_cast<const char16_t*>(kept.getBuffer()),
                     static_cast<std::size_t>(kept.length()));
    const auto length = static_cast<std::int64_t>(edit.text.size());
    edit.selection = clamp(selection, length);
    if (composition) edit.composition = clamp(*composition, length);
    return edit;
}

}  // namespace tallyvane::views::qr_scanner
