/*
 * Passes a text field's content and selection to the shared access code filter and returns the
 * result as a map for QML.
 */
#include "ui/bridge/AccessCodeRules.h"

#include "core/views/qr_scanner/AccessCodeFilter.h"

#include <string_view>

namespace tallyvane::ui {

QVariantMap AccessCodeRules::filter(const QString& text, int selectionStart, int selectionEnd) const {
    // A view on the QString's UTF-16 units without copying, valid only while text lives.
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    const auto edit = views::qr_scanner::filterAccessCode(units, {selectionStart, selectionEnd});
    return {{"text", QString::fromStdU16String(edit.text)},
            {"selectionStart", static_cast<int>(edit.selection.start)},
            {"selectionEnd", static_cast<int>(edit.selection.end)}};
}

}  // namespace tallyvane::ui
