/*
 * Ties the robots route to its page, with RobotsAdapter wrapping the view model.
 */
#include "ui/bridge/RobotsAdapter.h"
#include "ui/shell/ScreenTable.h"

namespace tallyvane::ui {

ScreenEntry robotsScreen() {
    return screenEntry<views::RobotsView, RobotsAdapter>("RobotsView.qml");
}

}  // namespace tallyvane::ui
