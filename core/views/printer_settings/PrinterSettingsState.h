#pragma once
// The state of the printer settings screen: the printing switch, the font size and whether the test-print
// button takes a press. A value; safe from any thread.

#include "core/views/printer_settings/PrinterFontSize.h"

#include <boost/describe/class.hpp>

#include <string_view>

namespace tallyvane::views::printer_settings {

struct PrinterSettingsState {
    static constexpr std::string_view kSerialName = "PrinterSettingsState";

    bool printingEnabled = true;
    PrinterFontSize selectedFontSize = PrinterFontSize::Regular;
    // False from a test print until the hold after its task was stored has passed.
    bool enableTestPrintButton = true;
    // The printer status is DISCONNECTED: the machine has no printer to print to at all.
    bool noPrinterSetUp = false;

    bool operator==(const PrinterSettingsState&) const = default;
};
BOOST_DESCRIBE_STRUCT(PrinterSettingsState, (),
                      (printingEnabled, selectedFontSize, enableTestPrintButton, noPrinterSetUp))

}  // namespace tallyvane::views::printer_settings
