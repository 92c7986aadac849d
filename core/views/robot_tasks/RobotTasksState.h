#pragma once
// The state of one robot's task queue: the robot and its tasks as the state store holds them, the dialogs
// that are open, the requests in flight, the buttons offered, the wait-location line, and the rows with their
// countdowns. A value; safe from any thread.

#include "core/models/Robot.h"
#include "core/models/RobotTask.h"
#include "core/views/robot_tasks/RobotTaskRow.h"

#include <boost/describe/class.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::views::robot_tasks {

struct RobotTasksState {
    static constexpr std::string_view kSerialName = "RobotTasksState";
    std::int32_t numTasks = 0;
    std::optional<models::Robot> robot;
    std::vector<models::RobotTask> robotTasks;
    bool showDeleteAlert = false;
    std::optional<models::RobotTask> taskToDelete;
    bool showLoadingAlert = false;
    // The error dialog is shown while a text is here.
    std::optional<std::string> errorAlert;
    bool refreshingData = false;
    bool loadingStartNextTask = false;
    bool showStartNextTaskButton = false;
    std::string infoTxt;
    bool showResetDefaultLocationBtn = false;
    bool showWarnAlert = false;
    // One per entry of `robotTasks`, in the same order.
    std::vector<RobotTaskRow> taskRows;
    // What `taskToDelete` will do, in the current language, for the delete confirmation: without a closing
    // full stop, as the confirmation's question mark follows it.
    std::string taskToDeleteDescription;

    // The thirteen fields above the rows, "RobotTasksState(numTasks=0, robot=null, ...)": the rows and the
    // description are drawing data, not state.
    std::string textForm() const;
    bool operator==(const RobotTasksState&) const = default;
};
BOOST_DESCRIBE_STRUCT(RobotTasksState, (),
                      (numTasks, robot, robotTasks, showDeleteAlert, taskToDelete, showLoadingAlert,
                       errorAlert, refreshingData, loadingStartNextTask, showStartNextTaskButton, infoTxt,
                       showResetDefaultLocationBtn, showWarnAlert, taskRows, taskToDeleteDescription))

}  // namespace tallyvane::views::robot_tasks
