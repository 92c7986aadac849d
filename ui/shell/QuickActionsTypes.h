#pragma once
// Registers the C++ elements of the quick-actions grid and dialogs in the Tallyvane QML module.
// GUI thread, before the first QML file is loaded.

namespace tallyvane::ui {

void registerQuickActionsTypes();

}  // namespace tallyvane::ui
