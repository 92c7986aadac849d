/*
 * Builds the create-pickup view model from the route, which is passed on whole, and from the
 * root's shared services. The settings' clock is dereferenced here, so it must be set before the
 * screen opens.
 */
#include "core/di/CompositionRoot.h"
#include "core/di/ViewModelTable.h"
#include "core/views/create_pickup/CreatePickupViewModel.h"

namespace tallyvane::di {

ViewModelEntry createPickupScreen() {
    return viewModelEntry<views::CreatePickupView>(
        [](CompositionRoot& root, const views::CreatePickupView& route) {
            return std::make_shared<views::create_pickup::CreatePickupViewModel>(
                route, root.utilityService(), root.multiRobotComsClient(), root.pollPendingTasksService(),
                root.appState(), root.resources(), root.settings().main, *root.settings().clock);
        });
}

}  // namespace tallyvane::di
