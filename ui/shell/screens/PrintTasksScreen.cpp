/*
 * Ties the print-tasks route to its page, with PrintTasksAdapter wrapping the view model.
 */
#include "ui/bridge/PrintTasksAdapter.h"
#include "ui/shell/ScreenTable.h"

namespace tallyvane::ui {

ScreenEntry printTasksScreen() {
    return screenEntry<views::PrintTasksView, PrintTasksAdapter>("PrintTasksView.qml");
}

}  // namespace tallyvane::ui
