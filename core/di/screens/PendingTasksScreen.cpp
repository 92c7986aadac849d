/*
 * Builds the pending-tasks view model from the root's robot client, task polling, state and
 * notification permission. The route's arguments are unused, and the settings' clock must not be
 * null.
 */
#include "core/di/CompositionRoot.h"
#include "core/di/ViewModelTable.h"
#include "core/views/pending_tasks/PendingTasksViewModel.h"

namespace tallyvane::di {

ViewModelEntry pendingTasksScreen() {
    return viewModelEntry<views::PendingTasksView>([](CompositionRoot& root, const views::PendingTasksView&) {
        return std::make_shared<views::pending_tasks::PendingTasksViewModel>(
            root.multiRobotComsClient(), root.pollPendingTasksService(), root.appState(),
            root.notificationPermission(), root.settings().main, *root.settings().clock);
    });
}

}  // namespace tallyvane::di
