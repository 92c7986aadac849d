/*
 * Ties the about route to its page and to AboutAdapter.
 */
#include "ui/bridge/AboutAdapter.h"
#include "ui/shell/ScreenTable.h"

namespace tallyvane::ui {

ScreenEntry aboutScreen() {
    return screenEntry<views::AboutView, AboutAdapter>("AboutView.qml");
}

}  // namespace tallyvane::ui
