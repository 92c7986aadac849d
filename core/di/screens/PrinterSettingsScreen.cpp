/*
 * Builds the printer-settings view model from the root's utility, state and stored-data services,
 * with every callback-free dependency fetched when the entry is called. The clock is dereferenced,
 * so the settings must hold one.
 */
#include "core/di/CompositionRoot.h"
#include "core/di/ViewModelTable.h"
#include "core/views/printer_settings/PrinterSettingsViewModel.h"

namespace tallyvane::di {

ViewModelEntry printerSettingsScreen() {
    return viewModelEntry<views::PrinterSettingsView>(
        [](CompositionRoot& root, const views::PrinterSettingsView&) {
            return std::make_shared<views::printer_settings::PrinterSettingsViewModel>(
                root.utilityService(), root.appStateUtilityService(), root.dataStoreRepository(),
                root.appState(), root.resources(), root.settings().main, *root.settings().clock);
        });
}

}  // namespace tallyvane::di
