#pragma once
// The font sizes offered for printed receipts, in the order they are shown; Large is the stored
// useLargePrinterFont. Immutable constants; safe from any thread.

#include "core/utility/JsonEnum.h"

#include <boost/describe/enum.hpp>

namespace tallyvane::views::printer_settings {

enum class PrinterFontSize { Regular, Large };
BOOST_DESCRIBE_ENUM(PrinterFontSize, Regular, Large)

constexpr utility::JsonEnumForm<PrinterFontSize> jsonEnumForm(PrinterFontSize) {
    return {"PrinterFontSize"};
}

}  // namespace tallyvane::views::printer_settings
