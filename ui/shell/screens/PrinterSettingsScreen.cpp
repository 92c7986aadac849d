/*
 * Ties the printer-settings route, separate from the general settings, to its page and adapter.
 */
#include "ui/bridge/PrinterSettingsAdapter.h"
#include "ui/shell/ScreenTable.h"

namespace tallyvane::ui {

ScreenEntry printerSettingsScreen() {
    return screenEntry<views::PrinterSettingsView, PrinterSettingsAdapter>("PrinterSettingsView.qml");
}

}  // namespace tallyvane::ui
