/*
 * Builds sample records in memory from a loop number or from fixed text, so names, ids and states
 * are predictable. Small helpers make a text, a table location and a robot; the public functions
 * combine them into tasks, requests and prints, and getFakeRobot supplies the robot inside the
 * pending tasks. Designated initializers name just the fields that matter, and the rest take the
 * record's own defaults, which is where generated ids and current times come from. There is no
 * shared state, so the functions can be called in any order.
 */
#include "core/models/sample/SampleData.h"

#include <string>

namespace tallyvane::models::sample {

namespace {

// Uses one text for guest, staff and English alike, so a sample reads the same whichever version
// is shown.
Translation sameText(const std::string& text) {
    return {text, text, text};
}

// Sets name and type only; the tables of getFakeLocations also carry "A1".
Location table(const std::string& name) {
    return Location{name, LocationType::TABLE};
}

// Battery, task count and connection follow from n, the other states are fixed: 4 gives battery 8,
// 12 tasks and CONNECTED, while 3 gives 6, 9 and DISCONNECTED.
Robot sampleRobot(std::int32_t n) {
    return Robot{
        .id = std::to_string(n),
        .name = "Robot " + std::to_string(n),
        .emergencyStopPressed = false,
        .isCharging = false,
        .battery = 2 * n,
        .isBatteryLow = true,
        .isBatteryNearLow = false,
        .androidBattery = 0,
        .numberOfTasks = 3 * n,
        .robotConnectionStatus = n % 2 == 0 ? RobotStatus::CONNECTED : RobotStatus::DISCONNECTED,
        .lightConnectionStatus = USBConnectionStatus::CONNECTED,
        .buttonsReceiverConnectionStatus = USBConnectionStatus::CONNECTED,
        .rfidScannerConnectionStatus = USBConnectionStatus::CONNECTED,
        .speakerSensorConnectionStatus = USBConnectionStatus::CONNECTED,
        .printerConnectionStatus = PrinterConnectionStatus::CONNECTED,
        .printerStatus = PrinterStatus::NORMAL,
        .hasNetwork = true,
        .showRecalibratePositionAlert = false,
    };
}

}  // namespace

std::vector<Location> getFakeLocations(std::int32_t numTables, std::int32_t numOther) {
    std::vector<Location> locations;
    // Counts from 1 up to and including numTables; zero or a negative count adds no tables.
    for (std::int32_t n = 1; n <= numTables; ++n)
        locations.push_back({"Table " + std::to_string(n), LocationType::TABLE, "A1"});
    // Added whatever the counts are, so the result is never empty and its front() can be read.
    locations.push_back({"Entrance", LocationType::ENTRANCE});
    locations.push_back({"FrontDesk", LocationType::FRONT});
    for (std::int32_t n = 1; n <= numOther; ++n)
        locations.push_back({"Other " + std::to_string(n), LocationType::OTHER});
    return locations;
}

Robot getFakeRobot() {
    Robot robot = sampleRobot(1);
    // Replaces values derived from 1: the battery would be 2, and the odd number would leave the
    // robot DISCONNECTED.
    robot.battery = 20;
    robot.numberOfTasks = 3;
    robot.robotConnectionStatus = RobotStatus::CONNECTED;
    // Tables come first in the list, so this is "Table 1"; with no tables it would be "Entrance".
    robot.currentLocation = getFakeLocations(10, 10).front().name;
    return robot;
}

// The ids are fixed, but the inner task takes createdAt and canStartAt from the clock, so two
// results need not compare equal.
PendingTask getFakePendingTask() {
    return PendingTask{
        .id = "fake",
        .robot = getFakeRobot(),
        .currentTask = RobotTask{.id = "1",
                                 .status = RobotTaskStatus::Running,
                                 .location = table("Table"),
                                 .actionIntent = ActionIntent::STANDBY},
        .customerRequest =
            CustomerRequest{.summary = sameText("Help me from user app"), .requiresStaff = true},
        .type = PendingTaskType::GenericRequest,
        .acknowledged = false,
    };
}

std::vector<PendingTask> getFakePendingTasks() {
    // Holds just what differs between the three guest requests; the pointers refer to string
    // literals, which outlive the call.
    struct Fixed {
        CustomerInfoType requestType;
        const char* name;
        const char* summary;
        PendingTaskType type;
    };
    const Fixed fixed[] = {
        {CustomerInfoType::DineIn, "Quorrel dine in", "Dine in request", PendingTaskType::DineInRequest},
        {CustomerInfoType::OrderTakeout, "Quorrel order take out", "Order take out request",
         PendingTaskType::OrderTakeoutRequest},
        {CustomerInfoType::PickUp, "Quorrel pick up", "Pick up request", PendingTaskType::PickUpRequest},
    };
    std::vector<PendingTask> tasks;
    for (const Fixed& f : fixed) {
        // No id is given, so the record's default supplies it, and no currentTask is set, unlike
        // in the help requests below.
        tasks.push_back(PendingTask{
            .robot = getFakeRobot(),
            .customerRequest =
                CustomerRequest{
                    .customerInfo = CustomerInfo{.requestType = f.requestType, .name = f.name, .count = 0},
                    .summary = sameText(f.summary)},
            .type = f.type,
            .acknowledged = false,
        });
    }
    for (std::int32_t n = 1; n <= 5; ++n) {
        std::string tableName = "Table " + std::to_string(n);
        // Takes the name first for readable calls and reorders the arguments to the record's
        // member order, with 1 as the last value.
        auto item = [](const char* name, CustomerRequestItemOperation operation,
                       CustomerRequestItemType type) {
            return CustomerRequestItem{operation, type, sameText(name), 1};
        };
        // Built anew on each pass because the record below moves it away. The outer braces are for
        // RequestItems, the inner ones for its list.
        RequestItems items{{
            item("Test item", CustomerRequestItemOperation::QUESTION, CustomerRequestItemType::NON_ORDERABLE),
            item("Test item 2", CustomerRequestItemOperation::QUESTION,
                 CustomerRequestItemType::NON_ORDERABLE),
            item("Test item 3", CustomerRequestItemOperation::ADD, CustomerRequestItemType::ORDERABLE),
        }};
        // The number ties id, table and customer together, so the second is "Customer 2" at "Table
        // 2". Even numbers are acknowledged, 2 and 4, which leaves 1, 3 and 5 open and shows both
        // states in one list.
        tasks.push_back(PendingTask{
            .id = std::to_string(n),
            .robot = getFakeRobot(),
            .currentTask = RobotTask{.id = "1",
                                     .status = RobotTaskStatus::Running,
                                     .location = table(tableName),
                                     .actionIntent = ActionIntent::STANDBY},
            .customerRequest =
                CustomerRequest{
                    .requestItems = std::move(items),
                    .customerInfo = CustomerInfo{.requestType = CustomerInfoType::DineIn,
                                                 .name = "Customer " + std::to_string(n),
                                                 .count = 1},
                    .summary =
                        sameText("Help me at " + tableName +
                                 ". Super duper long text here going on for a long time if you don't see it "
                                 "you can beat it."),
                    .locationRequestShouldBeSentTo = table(tableName),
                    .requiresStaff = true,
                },
            .type = PendingTaskType::GenericRequest,
            .acknowledged = n % 2 == 0,
        });
    }
    return tasks;
}

std::vector<Robot> getFakeRobots() {
    std::vector<Robot> robots;
    // Both ends are included, giving 51 robots with batteries from 0 to 100 and task counts from 0
    // to 150; the 26 even ones are connected. A higher bound would take the battery above 100.
    for (std::int32_t n = 0; n <= 50; ++n) robots.push_back(sampleRobot(n));
    return robots;
}

std::vector<Route> getFakeRoutes(std::int32_t numItems) {
    std::vector<Route> routes;
    // With only the name set, pointList starts empty and backupPointList copies it, so
    // resetPointsList leaves such a route empty too. A count of zero or less gives no routes.
    for (std::int32_t n = 1; n <= numItems; ++n)
        routes.push_back(Route{.routeName = "Route " + std::to_string(n)});
    return routes;
}

std::vector<RobotTask> getFakeRobotTasks() {
    std::vector<RobotTask> tasks;
    // Starts at 0 so that the single running task stands at the head of the list, with 50 queued
    // ones behind it.
    for (std::int32_t n = 0; n <= 50; ++n) {
        tasks.push_back(RobotTask{.id = std::to_string(n),
                                  .status = n == 0 ? RobotTaskStatus::Running : RobotTaskStatus::Queued,
                                  .location = table("Location " + std::to_string(n)),
                                  .actionIntent = ActionIntent::DEFAULT_LOCATION});
    }
    return tasks;
}

std::vector<PrintTask> getFakePrintTasks() {
    std::vector<PrintTask> prints;
    for (std::int32_t n = 0; n <= 4; ++n) {
        // Declared inside the loop because its contents are moved into the print task; each pass
        // needs a new list.
        RequestItems items;
        // The item number is also the last value of the record, so the three items carry 1, 2 and
        // 3.
        for (std::int32_t i = 1; i <= 3; ++i) {
            items.items.push_back({CustomerRequestItemOperation::ADD, CustomerRequestItemType::ORDERABLE,
                                   sameText("Item " + std::to_string(i)), i});
        }
        // The same number runs through table, service, remote id and organization, so a record is
        // easy to trace: 3 gives "Table 3", "remote-3" and "org-3". Staff are required for 0, 2
        // and 4.
        prints.push_back(PrintTask{
            .customerRequest =
                CustomerRequest{.requestItems = std::move(items),
                                .summary = sameText("Fake print tasks"),
                                .locationRequestShouldBeSentTo = table("Table " + std::to_string(n)),
                                .requiresStaff = n % 2 == 0},
            .robotServiceName = "robot-service-" + std::to_string(n),
            .remotePrintId = "remote-" + std::to_string(n),
            .organizationId = "org-" + std::to_string(n),
        });
    }
    return prints;
}

}  // namespace tallyvane::models::sample
