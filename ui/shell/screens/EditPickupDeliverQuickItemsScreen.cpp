/*
 * Ties the route for editing pickup-and-deliver quick items to its page, with the adapter of the
 * same name.
 */
#include "ui/bridge/EditPickupDeliverQuickItemsAdapter.h"
#include "ui/shell/ScreenTable.h"

namespace tallyvane::ui {

ScreenEntry editPickupDeliverQuickItemsScreen() {
    return screenEntry<views::EditPickupDeliverQuickItemsView, EditPickupDeliverQuickItemsAdapter>(
        "EditPickupDeliverQuickItemsView.qml");
}

}  // namespace tallyvane::ui
