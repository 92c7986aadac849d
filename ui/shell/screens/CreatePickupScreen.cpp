/*
 * Ties the create-pickup route to its page, with CreatePickupAdapter wrapping the view model.
 */
#include "ui/bridge/CreatePickupAdapter.h"
#include "ui/shell/ScreenTable.h"

namespace tallyvane::ui {

ScreenEntry createPickupScreen() {
    return screenEntry<views::CreatePickupView, CreatePickupAdapter>("CreatePickupView.qml");
}

}  // namespace tallyvane::ui
