/*
 * Builds the quick-items editor's view model from the root alone, leaving the route's arguments
 * unused. It takes main before io, the reverse of the order the about screen's update view model
 * is given.
 */
#include "core/di/CompositionRoot.h"
#include "core/di/ViewModelTable.h"
#include "core/views/edit_quick_items/EditPickupDeliverQuickItemsViewModel.h"

namespace tallyvane::di {

ViewModelEntry editPickupDeliverQuickItemsScreen() {
    return viewModelEntry<views::EditPickupDeliverQuickItemsView>(
        [](CompositionRoot& root, const views::EditPickupDeliverQuickItemsView&) {
            return std::make_shared<views::edit_quick_items::EditPickupDeliverQuickItemsViewModel>(
                root.utilityService(), root.appState(), root.resources(), root.reorderHapticFeedback(),
                root.settings().main, root.settings().io);
        });
}

}  // namespace tallyvane::di
