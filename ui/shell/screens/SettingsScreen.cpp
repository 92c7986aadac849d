/*
 * Ties the general settings route to its page and to SettingsAdapter.
 */
#include "ui/bridge/SettingsAdapter.h"
#include "ui/shell/ScreenTable.h"

namespace tallyvane::ui {

ScreenEntry settingsScreen() {
    return screenEntry<views::SettingsView, SettingsAdapter>("SettingsView.qml");
}

}  // namespace tallyvane::ui
