/*
 * Ties the robot-tasks route to its page; its title key equals that of RobotsView.
 */
#include "ui/bridge/RobotTasksAdapter.h"
#include "ui/shell/ScreenTable.h"

namespace tallyvane::ui {

ScreenEntry robotTasksScreen() {
    return screenEntry<views::RobotTasksView, RobotTasksAdapter>("RobotTasksView.qml");
}

}  // namespace tallyvane::ui
