/*
 * Ties the pending-tasks list route to its page and to PendingTasksAdapter, plural throughout.
 */
#include "ui/bridge/PendingTasksAdapter.h"
#include "ui/shell/ScreenTable.h"

namespace tallyvane::ui {

ScreenEntry pendingTasksScreen() {
    return screenEntry<views::PendingTasksView, PendingTasksAdapter>("PendingTasksView.qml");
}

}  // namespace tallyvane::ui
