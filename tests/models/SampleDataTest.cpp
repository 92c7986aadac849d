/*
 * Pins the sample data to exact values: numbering, order, list sizes and the fields left unset.
 * Each test builds its own data through the getFake functions and shares no state with the others,
 * so the tests can run in any order. For robots, routes, tasks and prints an ASSERT on the size
 * comes before any indexing, so a short list ends the test instead of being read past its end.
 * Robots, pending tasks and print tasks also go through jsonConfig and back, which relies on the
 * records' own equality.
 */
#include "core/models/sample/SampleData.h"
#include "core/utility/Json.h"
#include "tests/models/TestStringTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyvane::models::sample {
namespace {

using utility::jsonConfig;

// Reduces the locations to their names, in order, so that one comparison checks both the sequence
// and the length.
std::vector<std::string> names(const std::vector<Location>& locations) {
    std::vector<std::string> all;
    for (const auto& l : locations) all.push_back(l.name);
    return all;
}

TEST(SampleDataTest, LocationsListTablesThenFixedPlacesThenOthers) {
    auto locations = getFakeLocations(2, 1);
    EXPECT_EQ(names(locations),
              (std::vector<std::string>{"Table 1", "Table 2", "Entrance", "FrontDesk", "Other 1"}));
    EXPECT_EQ(locations[0], (Location{"Table 1", LocationType::TABLE, "A1"}));
    EXPECT_EQ(locations[2], (Location{"Entrance", LocationType::ENTRANCE, ""}));
    EXPECT_EQ(locations[3], (Location{"FrontDesk", LocationType::FRONT, ""}));
    EXPECT_EQ(locations[4], (Location{"Other 1", LocationType::OTHER, ""}));
    // Zero and negative counts both add nothing, which leaves just the two fixed places.
    EXPECT_EQ(names(getFakeLocations(0, -3)), (std::vector<std::string>{"Entrance", "FrontDesk"}));
    // 10 tables + 2 fixed places + 10 others = 22.
    EXPECT_EQ(getFakeLocations(10, 10).size(), 22u);
}

TEST(SampleDataTest, RobotsCountUpFromZero) {
    auto robots = getFakeRobots();
    // The ids run from 0 to 50 with both ends included, hence 51 robots and a valid index 50
    // below.
    ASSERT_EQ(robots.size(), 51u);
    EXPECT_EQ(robots[0].id, "0");
    EXPECT_EQ(robots[0].name, "Robot 0");
    EXPECT_EQ(robots[0].battery, 0);
    EXPECT_EQ(robots[0].numberOfTasks, 0);
    EXPECT_EQ(robots[0].robotConnectionStatus, RobotStatus::CONNECTED);
    EXPECT_EQ(robots[1].name, "Robot 1");
    // The robots checked here fit battery = 2n and numberOfTasks = 3n: robot 1 has 2 and 3, robot
    // 50 has 100 and 150.
    EXPECT_EQ(robots[1].battery, 2);
    EXPECT_EQ(robots[1].numberOfTasks, 3);
    EXPECT_EQ(robots[1].robotConnectionStatus, RobotStatus::DISCONNECTED);
    EXPECT_EQ(robots[50].name, "Robot 50");
    EXPECT_EQ(robots[50].battery, 100);
    EXPECT_EQ(robots[50].numberOfTasks, 150);
    for (const Robot& robot : robots) {
        // The flag is expected even on robot 50 with battery 100, so in this data it does not
        // follow from the level.
        EXPECT_TRUE(robot.isBatteryLow);
        EXPECT_TRUE(robot.hasNetwork);
        EXPECT_EQ(robot.printerStatus, PrinterStatus::NORMAL);
        EXPECT_EQ(robot.speakerSensorConnectionStatus, USBConnectionStatus::CONNECTED);
        EXPECT_FALSE(robot.currentLocation || robot.currentRoute || robot.defaultLocation ||
                     robot.temporaryDefaultLocation);
    }
    // The round trip must also bring the unset locations and route back as unset, or the lists
    // would differ.
    EXPECT_EQ(jsonConfig.decode<std::vector<Robot>>(jsonConfig.encode(robots)), robots);
}

TEST(SampleDataTest, OneRobotStandsAtTheFirstTable) {
    // Not the same record as getFakeRobots()[1]: id, name and task count agree, but the battery is
    // 20 instead of 2 and the robot is connected.
    Robot robot = getFakeRobot();
    EXPECT_EQ(robot.id, "1");
    EXPECT_EQ(robot.name, "Robot 1");
    EXPECT_EQ(robot.battery, 20);
    EXPECT_TRUE(robot.isBatteryLow);
    EXPECT_EQ(robot.numberOfTasks, 3);
    EXPECT_EQ(robot.robotConnectionStatus, RobotStatus::CONNECTED);
    // An optional equals a plain value only when it is set, so this checks presence and content at
    // once.
    EXPECT_EQ(robot.currentLocation, "Table 1");
    EXPECT_FALSE(robot.lastLocation || robot.targetLocation);
}

TEST(SampleDataTest, RoutesAreNumberedFromOne) {
    // As with locations, a count of zero or below gives an empty list.
    EXPECT_TRUE(getFakeRoutes(0).empty());
    EXPECT_TRUE(getFakeRoutes(-1).empty());
    auto routes = getFakeRoutes(3);
    ASSERT_EQ(routes.size(), 3u);
    EXPECT_EQ(routes[0].routeName, "Route 1");
    EXPECT_EQ(routes[2].routeName, "Route 3");
    for (const Route& route : routes) EXPECT_TRUE(route.pointList.empty() && route.backupPointList.empty());
}

TEST(SampleDataTest, PendingTasksAreThreeGuestsThenFiveHelpRequests) {
    // Two separate calls show which ids are generated and which are fixed: the guests' ids must
    // differ between the calls, while the help requests keep "1" to "5".
    auto first = getFakePendingTasks();
    auto second = getFakePendingTasks();
    ASSERT_EQ(first.size(), 8u);
    const PendingTaskType fixedTypes[] = {
        PendingTaskType::DineInRequest, PendingTaskType::OrderTakeoutRequest, PendingTaskType::PickUpRequest};
    // Runs parallel to fixedTypes: index i in both arrays describes the same guest request, so the
    // two must be changed together.
    const char* fixedNames[] = {"Quorrel dine in", "Quorrel order take out", "Quorrel pick up"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(first[i].type, fixedTypes[i]);
        EXPECT_EQ(first[i].customerRequest.customerInfo->name, fixedNames[i]);
        EXPECT_EQ(first[i].customerRequest.customerInfo->count, 0);
        EXPECT_FALSE(first[i].currentTask);
        EXPECT_FALSE(first[i].acknowledged);
        EXPECT_TRUE(first[i].customerRequest.requiresStaff);
        EXPECT_NE(first[i].id, second[i].id);
    }
    EXPECT_EQ(first[0].customerRequest.summary,
              (Translation{"Dine in request", "Dine in request", "Dine in request"}));
    for (int n = 1; n <= 5; ++n) {
        // The help requests follow the three guests, so number n sits at index 2 + n: n = 1 is
        // first[3] and n = 5 is first[7].
        const PendingTask& task = first[2 + n];
        EXPECT_EQ(task.id, std::to_string(n));
        EXPECT_EQ(second[2 + n].id, std::to_string(n));
        EXPECT_EQ(task.type, PendingTaskType::GenericRequest);
        // Requests 2 and 4 are acknowledged; 1, 3 and 5 are not.
        EXPECT_EQ(task.acknowledged, n % 2 == 0);
        // Must stop the test when unset, because the next lines dereference currentTask.
        ASSERT_TRUE(task.currentTask);
        EXPECT_EQ(task.currentTask->id, "1");
        EXPECT_EQ(task.currentTask->status, RobotTaskStatus::Running);
        EXPECT_EQ(task.currentTask->actionIntent, ActionIntent::STANDBY);
        EXPECT_EQ(task.currentTask->location, (Location{"Table " + std::to_string(n), LocationType::TABLE}));
        const CustomerRequest& request = task.customerRequest;
        ASSERT_EQ(request.requestItems.items.size(), 3u);
        EXPECT_EQ(request.requestItems.items[1].itemName.translateForStaff, "Test item 2");
        EXPECT_EQ(request.requestItems.items[2].type, CustomerRequestItemType::ORDERABLE);
        EXPECT_EQ(request.customerInfo->name, "Customer " + std::to_string(n));
        EXPECT_EQ(
            request.summary.translateToEnglish,
            "Help me at Table " + std::to_string(n) +
                ". Super duper long text here going on for a long time if you don't see it you can beat it.");
        EXPECT_EQ(request.context, request.summary.translateToEnglish);
        EXPECT_EQ(request.locationRequestShouldBeSentTo->name, "Table " + std::to_string(n));
        EXPECT_TRUE(request.requiresStaff);
    }
    // Compares against the same list that was encoded; `second` would not match, since its guest
    // ids differ.
    EXPECT_EQ(jsonConfig.decode<std::vector<PendingTask>>(jsonConfig.encode(first)), first);
}

TEST(SampleDataTest, SinglePendingTaskIsTheGenericPlaceholder) {
    PendingTask task = getFakePendingTask();
    EXPECT_EQ(task.id, "fake");
    EXPECT_EQ(task.type, PendingTaskType::GenericRequest);
    EXPECT_FALSE(task.acknowledged);
    // Holds only while getFakeRobot returns an equal robot on every call, so a generated id or a
    // current time in it would break this.
    EXPECT_EQ(task.robot, getFakeRobot());
    EXPECT_EQ(task.currentTask->location, (Location{"Table", LocationType::TABLE}));
    EXPECT_EQ(task.customerRequest.summary.translateForCustomer, "Help me from user app");
    EXPECT_FALSE(task.customerRequest.customerInfo);
    EXPECT_TRUE(task.customerRequest.requiresStaff);
}

TEST(SampleDataTest, RobotTasksRunTheFirstAndQueueTheRest) {
    auto tasks = getFakeRobotTasks();
    ASSERT_EQ(tasks.size(), 51u);
    for (std::size_t n = 0; n < tasks.size(); ++n) {
        EXPECT_EQ(tasks[n].id, std::to_string(n));
        // Only index 0 is running; the other 50 tasks wait as queued.
        EXPECT_EQ(tasks[n].status, n == 0 ? RobotTaskStatus::Running : RobotTaskStatus::Queued);
        EXPECT_EQ(tasks[n].location, (Location{"Location " + std::to_string(n), LocationType::TABLE}));
        EXPECT_EQ(tasks[n].actionIntent, ActionIntent::DEFAULT_LOCATION);
        EXPECT_FALSE(tasks[n].route);
    }
}

TEST(SampleDataTest, PrintTasksAlternateStaffNeed) {
    auto prints = getFakePrintTasks();
    ASSERT_EQ(prints.size(), 5u);
    for (std::size_t n = 0; n < prints.size(); ++n) {
        const PrintTask& print = prints[n];
        EXPECT_EQ(print.robotServiceName, "robot-service-" + std::to_string(n));
        EXPECT_EQ(print.remotePrintId, "remote-" + std::to_string(n));
        EXPECT_EQ(print.organizationId, "org-" + std::to_string(n));
        // Prints 0, 2 and 4 need staff, 1 and 3 do not.
        EXPECT_EQ(print.customerRequest.requiresStaff, n % 2 == 0);
        // Tables count from 0 here, unlike the help requests above, whose first table is "Table
        // 1".
        EXPECT_EQ(print.customerRequest.locationRequestShouldBeSentTo,
                  (Location{"Table " + std::to_string(n), LocationType::TABLE}));
        ASSERT_EQ(print.customerRequest.requestItems.items.size(), 3u);
        // Item numbers start at 1, so index 2 holds "Item 3" with quantity 3.
        EXPECT_EQ(print.customerRequest.requestItems.items[2].quantity, 3);
        EXPECT_EQ(print.customerRequest.requestItems.items[2].itemName.translateToEnglish, "Item 3");
        EXPECT_EQ(print.customerRequest.summary.translateForStaff, "Fake print tasks");
        EXPECT_FALSE(print.lastPrintedAt);
    }
    EXPECT_EQ(jsonConfig.decode<std::vector<PrintTask>>(jsonConfig.encode(prints)), prints);
}

}  // namespace
}  // namespace tallyvane::models::sample
