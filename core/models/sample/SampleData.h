#pragma once
// Fixed sample records for previews, tests, benchmarks and screenshots. Every call builds new records; only
// the ids and times the records' own defaults supply differ between calls. Safe from any thread.

#include "core/models/Location.h"
#include "core/models/PendingTask.h"
#include "core/models/PrintTask.h"
#include "core/models/Robot.h"
#include "core/models/RobotTask.h"
#include "core/models/Route.h"

#include <cstdint>
#include <vector>

namespace tallyvane::models::sample {

// "Table 1".."Table numTables" (TABLE, buttons "A1"), "Entrance", "FrontDesk", "Other 1".."Other numOther".
std::vector<Location> getFakeLocations(std::int32_t numTables, std::int32_t numOther);

// "Robot 1", at the first sample table.
Robot getFakeRobot();

// A generic help request with id "fake".
PendingTask getFakePendingTask();

// Three fixed guest requests, then five help requests with the ids "1" to "5".
std::vector<PendingTask> getFakePendingTasks();

// "Robot 0".."Robot 50".
std::vector<Robot> getFakeRobots();

// "Route 1".."Route numItems", with empty point lists.
std::vector<Route> getFakeRoutes(std::int32_t numItems);

// 51 tasks with the ids "0".."50", the first running.
std::vector<RobotTask> getFakeRobotTasks();

// Five print tasks for "Table 0".."Table 4".
std::vector<PrintTask> getFakePrintTasks();

}  // namespace tallyvane::models::sample
