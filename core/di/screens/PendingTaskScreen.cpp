/*
 * Builds the pending-task view model from its route, the root's messaging, translation and polling
 * services, and the device language found in the settings' platform parts. The clock pointer is
 * dereferenced, so it must not be null.
 */
#include "core/di/CompositionRoot.h"
#include "core/di/ViewModelTable.h"
#include "core/views/pending_task/PendingTaskViewModel.h"

namespace tallyvane::di {

ViewModelEntry pendingTaskScreen() {
    return viewModelEntry<views::PendingTaskView>(
        [](CompositionRoot& root, const views::PendingTaskView& route) {
            return std::make_shared<views::pending_task::PendingTaskViewModel>(
                route, root.utilityService(), root.multiRobotComsClient(), root.mlService(),
                root.translator(), root.pollPendingTasksService(), root.appState(), root.resources(),
                root.settings().platform.deviceLanguage, root.settings().main, *root.settings().clock);
        });
}

}  // namespace tallyvane::di
