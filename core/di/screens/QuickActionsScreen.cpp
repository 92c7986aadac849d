/*
 * Builds the quick-actions view model from the route and the root's services, including the haptic
 * feedback that the quick-items editor also receives. The settings' clock is passed by
 * dereferencing its pointer, which must not be null.
 */
#include "core/di/CompositionRoot.h"
#include "core/di/ViewModelTable.h"
#include "core/views/quick_actions/QuickActionsViewModel.h"

namespace tallyvane::di {

ViewModelEntry quickActionsScreen() {
    return viewModelEntry<views::QuickActionsView>(
        [](CompositionRoot& root, const views::QuickActionsView& route) {
            return std::make_shared<views::quick_actions::QuickActionsViewModel>(
                route, root.utilityService(), root.multiRobotComsClient(), root.pollPendingTasksService(),
                root.appState(), root.resources(), root.reorderHapticFeedback(), root.settings().main,
                *root.settings().clock);
        });
}

}  // namespace tallyvane::di
