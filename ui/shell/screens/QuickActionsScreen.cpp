/*
 * Ties the quick-actions route to its page, with QuickActionsAdapter wrapping the view model.
 */
#include "ui/bridge/QuickActionsAdapter.h"
#include "ui/shell/ScreenTable.h"

namespace tallyvane::ui {

ScreenEntry quickActionsScreen() {
    return screenEntry<views::QuickActionsView, QuickActionsAdapter>("QuickActionsView.qml");
}

}  // namespace tallyvane::ui
