/*
 * Ties the single pending task's route to its page and to PendingTaskAdapter.
 */
#include "ui/bridge/PendingTaskAdapter.h"
#include "ui/shell/ScreenTable.h"

namespace tallyvane::ui {

ScreenEntry pendingTaskScreen() {
    return screenEntry<views::PendingTaskView, PendingTaskAdapter>("PendingTaskView.qml");
}

}  // namespace tallyvane::ui
