/*
 * Checks the rows a robot card shows and the wait-location line it carries, using a plain record
 * and a string table made for tests. Each card case starts from one healthy connected robot,
 * changes a few fields and compares the complete row list, so order, text and colour are all
 * pinned. Helper functions build the expected lists from shared pieces, and a case states just
 * what differs from the healthy card. A second table of cases fixes the current time and moves the
 * expiry of a temporary wait location around it.
 */
#include "core/views/robots/RobotCardRows.h"

#include "tests/models/TestStringTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tallyvane::views::robots {

// GoogleTest finds this by argument-dependent lookup, so it stands outside the unnamed namespace,
// beside the row type. The colour prints as its enum number, and the fourth field, which only the
// title row sets here, is left out of the text.
void PrintTo(const RobotCardRow& row, std::ostream* out) {
    *out << utility::toText(row.key) << "=" << row.argument << " " << static_cast<int>(row.colour);
}

namespace {

using namespace std::chrono_literals;
using models::PrinterConnectionStatus;
using models::PrinterStatus;
using models::RobotStatus;
using models::USBConnectionStatus;

// The 250 ms past a whole second matter: they leave 750 ms until the next one, which lets the
// expiry cases land on either side of a second boundary.
const utility::Instant kNow = utility::Instant{1'700'000'000'250ms};

// The baseline for the card cases. The alarm and charging flags are not set here, so the expected
// "false" rows also rest on the model's defaults. Changing a value here means changing the
// expected rows below, which repeat these literals.
models::Robot connectedRobot() {
    models::Robot r;
    r.id = "r1";
    r.name = "Ada";
    r.robotConnectionStatus = RobotStatus::CONNECTED;
    r.battery = 80;
    r.androidBattery = 55;
    r.numberOfTasks = 3;
    r.lastLocation = "Table 1";
    r.currentLocation = "Table 2";
    r.targetLocation = "Table 3";
    r.currentRoute = models::Route{.routeName = "Loop"};
    r.hasNetwork = true;
    r.lightConnectionStatus = USBConnectionStatus::CONNECTED;
    r.buttonsReceiverConnectionStatus = USBConnectionStatus::CONNECTED;
    r.rfidScannerConnectionStatus = USBConnectionStatus::CONNECTED;
    r.speakerSensorConnectionStatus = USBConnectionStatus::CONNECTED;
    r.printerConnectionStatus = PrinterConnectionStatus::CONNECTED;
    r.printerStatus = PrinterStatus::NORMAL;
    return r;
}

// Builds an ordinary row: the last field is false, unlike in the title row, and the colour is the
// normal content colour unless a case names another.
RobotCardRow row(std::string key, std::string argument, ColourRole colour = ColourRole::Content) {
    return {std::move(key), std::move(argument), colour, false};
}

struct CardCase {
    const char* name;
    // Applied to a fresh baseline robot in each test, so cases cannot affect one another; an empty
    // lambda tests the baseline itself.
    std::function<void(models::Robot&)> change;
    // The rows compared are those an open card adds, not those every card shows.
    bool more;
    std::vector<RobotCardRow> rows;
};

// Gives GoogleTest a readable parameter in its output; without it, a struct holding a
// std::function would be printed as raw bytes.
void PrintTo(const CardCase& c, std::ostream* out) {
    *out << c.name;
}

class RobotCardRowsTest : public ::testing::TestWithParam<CardCase> {
protected:
    // Texts looked up here come back as their key in angle brackets, with an argument after a
    // colon, as in <current_wait_location:Dock>. Expectations therefore do not depend on any
    // translation.
    tallyvane::testing::TestStringTable strings;
};

// Both branches compare whole vectors, so an extra, missing or reordered row fails as surely as a
// wrong text. "WAIT" is passed in ready-made and must come back as the first row of the open part.
TEST_P(RobotCardRowsTest, RowsFollowTheRecord) {
    models::Robot robot = connectedRobot();
    GetParam().change(robot);
    if (GetParam().more)
        EXPECT_EQ(robotCardMoreRows(robot, "WAIT", strings), GetParam().rows);
    else
        EXPECT_EQ(robotCardRows(robot, strings), GetParam().rows);
}

const RobotCardRow kTitle{"", "Ada", ColourRole::Content, true};
// These rows follow the status block and stay the same when the robot is disconnected, which is
// why they are the default tail in collapsed().
const std::vector<RobotCardRow> kLowerRows{
    row("android_battery", "55"),       row("last_known_location", "Table 1"),
    row("current_location", "Table 2"), row("target_location", "Table 3"),
    row("current_route", "Loop"),       row("tasks_with_num_tasks", "3")};

// Joins title, status block and tail in display order. The tail is a parameter for the case where
// the places are absent.
std::vector<RobotCardRow> collapsed(std::vector<RobotCardRow> top,
                                    std::vector<RobotCardRow> bottom = kLowerRows) {
    std::vector<RobotCardRow> rows{kTitle};
    rows.insert(rows.end(), top.begin(), top.end());
    rows.insert(rows.end(), bottom.begin(), bottom.end());
    return rows;
}

// Cases pick from this list by index: 0 is the status, 1 the emergency stop, 2 charging, 3 the
// battery. Reordering it silently changes what they expect.
const std::vector<RobotCardRow> kConnectedTop{row("robot_status", "<connected>"),
                                              row("emergency_stop_pressed", "false"),
                                              row("charging", "false"), row("battery", "80")};

// Only the printer part varies in length: two rows with a status, one without. The wait line stays
// at index 0, the light at index 1, and the network and recalibration rows stay last; cases that
// overwrite rows rely on those positions.
std::vector<RobotCardRow> expanded(std::vector<RobotCardRow> printer) {
    std::vector<RobotCardRow> rows{row("", "WAIT")};
    for (const char* key : {"light", "buttons_receiver", "rfid_scanner", "speaker_sensor"})
        rows.push_back(row(key, "<connected>"));
    rows.insert(rows.end(), printer.begin(), printer.end());
    rows.push_back(row("has_network", "true"));
    rows.push_back(row("showing_recalibration_alert", "false"));
    return rows;
}

// The last argument turns each case's name into the test name, so names must be unique and hold
// only characters GoogleTest accepts there, with no spaces.
INSTANTIATE_TEST_SUITE_P(
    Robots, RobotCardRowsTest,
    ::testing::Values(
        CardCase{"ConnectedCollapsed", [](models::Robot&) {}, false, collapsed(kConnectedTop)},
        CardCase{"DisconnectedHasNoStopChargingOrBatteryRows",
                 [](models::Robot& r) { r.robotConnectionStatus = RobotStatus::DISCONNECTED; }, false,
                 collapsed({row("robot_status", "<disconnected>", ColourRole::DarkGray)})},
        CardCase{"BatteryLowOutranksNearLow",
                 [](models::Robot& r) {
                     // Both flags are set to show that red wins over orange. The level stays at
                     // 80, so the colour follows the flags and not the percentage.
                     r.isBatteryLow = true;
                     r.isBatteryNearLow = true;
                 },
                 false,
                 collapsed({kConnectedTop[0], kConnectedTop[1], kConnectedTop[2],
                            row("battery", "80", ColourRole::Red)})},
        CardCase{"BatteryNearLowIsOrange", [](models::Robot& r) { r.isBatteryNearLow = true; }, false,
                 collapsed({kConnectedTop[0], kConnectedTop[1], kConnectedTop[2],
                            row("battery", "80", ColourRole::Orange)})},
        CardCase{"EmergencyStopIsRed", [](models::Robot& r) { r.emergencyStopPressed = true; }, false,
                 collapsed({kConnectedTop[0], row("emergency_stop_pressed", "true", ColourRole::Red),
                            kConnectedTop[2], kConnectedTop[3]})},
        CardCase{"AbsentPlacesReadUnknownOrNotSet",
                 [](models::Robot& r) {
                     // The four absent values read differently: last and current location become
                     // <unknown>, while target location and route become <not_set>.
                     r.lastLocation.reset();
                     r.currentLocation.reset();
                     r.targetLocation.reset();
                     r.currentRoute.reset();
                 },
                 false,
                 collapsed(kConnectedTop,
                           {row("android_battery", "55"), row("last_known_location", "<unknown>"),
                            row("current_location", "<unknown>"), row("target_location", "<not_set>"),
                            row("current_route", "<not_set>"), row("tasks_with_num_tasks", "3")})},
        CardCase{"ExpandedPrinterNormal", [](models::Robot&) {}, true,
                 expanded({row("printer", "<connected>"), row("printer_status", "<normal>")})},
        CardCase{"ExpandedPrinterUnknownIsBlack", [](models::Robot& r) { r.printerStatus = PrinterStatus::UNKNOWN; },
                 true, expanded({row("printer", "<connected>"), row("printer_status", "<unknown>")})},
        CardCase{"ExpandedPrinterCoverOpenIsRed",
                 [](models::Robot& r) { r.printerStatus = PrinterStatus::COVER_OPEN; }, true,
                 expanded({row("printer", "<connected>"), row("printer_status", "<cover_open>", ColourRole::Red)})},
        CardCase{"ExpandedPrinterPaperEmptyIsRed",
                 [](models::Robot& r) { r.printerStatus = PrinterStatus::PAPER_EMPTY; }, true,
                 expanded({row("printer", "<connected>"), row("printer_status", "<paper_empty>", ColourRole::Red)})},
        CardCase{"ExpandedPrinterSendFailIsRed", [](models::Robot& r) { r.printerStatus = PrinterStatus::SEND_FAIL; },
                 true,
                 expanded({row("printer", "<connected>"), row("printer_status", "<send_fail>", ColourRole::Red)})},
        CardCase{"ExpandedPrinterInterruptedHasNoStatusRow",
                 [](models::Robot& r) {
                     // The cover is open as well, a status that gives a red row on a connected
                     // printer; here the interrupted connection suppresses that row.
                     r.printerConnectionStatus = PrinterConnectionStatus::CONNECT_INTERRUPTED;
                     r.printerStatus = PrinterStatus::COVER_OPEN;
                 },
                 true, expanded({row("printer", "<connection_interrupted>", ColourRole::DarkGray)})},
        CardCase{"ExpandedPrinterFailedHasNoStatusRow",
                 [](models::Robot& r) { r.printerConnectionStatus = PrinterConnectionStatus::CONNECT_FAIL; }, true,
                 expanded({row("printer", "<failed>", ColourRole::DarkGray)})},
        CardCase{"ExpandedPeripheralConnectingIsGray",
                 [](models::Robot& r) { r.lightConnectionStatus = USBConnectionStatus::CONNECTING; }, true,
                 [] {
                     auto rows = expanded({row("printer", "<connected>"), row("printer_status", "<normal>")});
                     // Index 1 is the light, because the wait line takes index 0.
                     rows[1] = row("light", "<connecting>", ColourRole::DarkGray);
                     return rows;
                 }()},
        CardCase{"ExpandedNoNetworkAndRecalibrationAreRed",
                 [](models::Robot& r) {
                     // The two alarms have opposite senses: the network row turns red on false,
                     // the recalibration row on true.
                     r.hasNetwork = false;
                     r.showRecalibratePositionAlert = true;
                 },
                 true,
                 [] {
                     auto rows = expanded({row("printer", "<connected>"), row("printer_status", "<normal>")});
                     // Counted from the end: with two printer rows the list has 1 + 4 + 2 + 2 = 9
                     // rows, so these are indexes 7 and 8.
                     rows[rows.size() - 2] = row("has_network", "false", ColourRole::Red);
                     rows[rows.size() - 1] = row("showing_recalibration_alert", "true", ColourRole::Red);
                     return rows;
                 }()}),
    [](const auto& info) { return std::string(info.param.name); });

// The card must agree with the separate row functions for the same robot and wait text. It is
// built again after the status changes, since the first result is read only for its connected
// flag.
TEST(RobotCardTest, ThePictogramFollowsTheConnection) {
    tallyvane::testing::TestStringTable strings;
    models::Robot robot = connectedRobot();
    EXPECT_TRUE(robotCard(robot, "", strings).connected);
    robot.robotConnectionStatus = RobotStatus::DISCONNECTED;
    const RobotCard card = robotCard(robot, "W", strings);
    EXPECT_FALSE(card.connected);
    EXPECT_EQ(card.rows, robotCardRows(robot, strings));
    EXPECT_EQ(card.moreRows, robotCardMoreRows(robot, "W", strings));
    EXPECT_EQ(waitLocationOf(card), "W");
    EXPECT_EQ(card.robotId, "r1");
}

struct WaitCase {
    const char* name;
    std::optional<std::string> defaultLocation;
    // The expiry of the temporary wait location, from kNow; none: there is none.
    std::optional<std::chrono::milliseconds> expiresIn;
    std::string text;
    bool expiryShown;
};

void PrintTo(const WaitCase& c, std::ostream* out) {
    *out << c.name;
}

class WaitLocationTextTest : public ::testing::TestWithParam<WaitCase> {};

// The countdown is the difference between two times each cut to whole seconds. From kNow at .250,
// adding 700 ms gives .950 in the same second, so no countdown shows; adding 750 ms reaches the
// next second and shows 1s, though less than a second remains.
TEST_P(WaitLocationTextTest, CountsWholeEpochSeconds) {
    const WaitCase& c = GetParam();
    models::Robot robot;
    // Without a default location the field stays empty, and the line is expected to say <unknown>
    // in its place.
    if (c.defaultLocation) robot.defaultLocation = models::Location{.name = *c.defaultLocation};
    if (c.expiresIn)
        robot.temporaryDefaultLocation =
            models::TemporaryDefaultLocation{.location = models::Location{.name = "Bar"},
                                             .actionIntent = models::ActionIntent::GREET_CUSTOMER,
                                             .expiresAt = kNow + *c.expiresIn};
    tallyvane::testing::TestStringTable strings;
    const WaitLocationText result = waitLocationText(robot, kNow, strings);
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(result.expiryShown, c.expiryShown);
}

// An unexpired temporary location adds its action intent to the base line, yet the base still
// names Dock, not the temporary "Bar". The countdown, when shown, follows directly with no
// separator.
const std::string kIntent = "<current_wait_location:Dock>. Action intent: GREET_CUSTOMER";

// The cases step across the expiry: past, exactly now, later in the same second, next second. 3725
// s is 3600 + 120 + 5, hence 1h 2m 5s; a further 740 ms only moves the end from .250 to .990, so
// the text does not change.
INSTANTIATE_TEST_SUITE_P(
    Expiries, WaitLocationTextTest,
    ::testing::Values(
        WaitCase{"NoDefaultLocationReadsUnknown", std::nullopt, std::nullopt,
                 "<current_wait_location:<unknown>>", false},
        WaitCase{"NoTemporaryLocation", "Dock", std::nullopt, "<current_wait_location:Dock>", false},
        WaitCase{"ExpiredShowsTheBaseOnly", "Dock", -1s, "<current_wait_location:Dock>", false},
        WaitCase{"ExpiringNowShowsTheBaseOnly", "Dock", 0ms, "<current_wait_location:Dock>", false},
        WaitCase{"LaterInTheSameSecondShowsTheIntentOnly", "Dock", 700ms, kIntent, false},
        WaitCase{"NextWholeSecondCountsOne", "Dock", 750ms,
                 kIntent + "<temporary_wait_location_will_expire_in:1s>", true},
        WaitCase{"HoursMinutesSeconds", "Dock", 3725s,
                 kIntent + "<temporary_wait_location_will_expire_in:1h 2m 5s>", true},
        WaitCase{"SubSecondPartsAreIgnored", "Dock", 3725s + 740ms,
                 kIntent + "<temporary_wait_location_will_expire_in:1h 2m 5s>", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::views::robots
