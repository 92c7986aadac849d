/*
 * Holds one snapshot of a robot: its power, the state of its attached devices, its place and its
 * route. The description at the end lists the members for reflection, while the required list
 * names the JSON fields that have to be present. The 18 required names and the six optional
 * members together make up all 24 fields. Nothing here ties these values to each other, so a
 * reader has to combine them itself.
 */
#pragma once
// One service robot as the venue's robot server reports it. The app only reads robots and makes local
// copies with a field or two replaced. A value; safe from any thread.

#include "core/models/Location.h"
#include "core/models/PrinterConnectionStatus.h"
#include "core/models/PrinterStatus.h"
#include "core/models/RobotStatus.h"
#include "core/models/Route.h"
#include "core/models/TemporaryDefaultLocation.h"
#include "core/models/USBConnectionStatus.h"

#include <boost/describe/class.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::models {

// A robot created without data starts with its devices disconnected, its printer status unknown
// and no network, so nothing looks ready before a report fills it in.
struct Robot {
    std::string id;
    std::string name;
    bool emergencyStopPressed = false;
    bool isCharging = false;
    std::int32_t battery = 0;
    // Both low-battery flags are stored as reported and are not derived here from the battery
    // value, so replacing battery in a copy leaves them unchanged.
    bool isBatteryLow = false;
    bool isBatteryNearLow = false;
    std::int32_t androidBattery = 0;
    std::int32_t numberOfTasks = 0;
    RobotStatus robotConnectionStatus = RobotStatus::DISCONNECTED;
    USBConnectionStatus lightConnectionStatus = USBConnectionStatus::DISCONNECTED;
    USBConnectionStatus buttonsReceiverConnectionStatus = USBConnectionStatus::DISCONNECTED;
    USBConnectionStatus rfidScannerConnectionStatus = USBConnectionStatus::DISCONNECTED;
    USBConnectionStatus speakerSensorConnectionStatus = USBConnectionStatus::DISCONNECTED;
    PrinterConnectionStatus printerConnectionStatus = PrinterConnectionStatus::DISCONNECTED;
    // Kept apart from the connection state above: a connected printer can still have an open cover
    // or no paper.
    PrinterStatus printerStatus = PrinterStatus::UNKNOWN;
    bool hasNetwork = false;
    // The three location fields hold location names, not location records.
    std::optional<std::string> lastLocation;
    std::optional<std::string> currentLocation;
    std::optional<std::string> targetLocation;
    std::optional<Route> currentRoute;
    bool showRecalibratePositionAlert = false;
    // Unlike the location names above, this is a full record with its type and buttons.
    std::optional<Location> defaultLocation;
    std::optional<TemporaryDefaultLocation> temporaryDefaultLocation;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.robot.Robot";
    // These names are plain strings that the compiler does not check against the members, so
    // renaming a field means changing the member, this list and the description below.
    static constexpr std::array<std::string_view, 18> kRequiredFields{
        "id",
        "name",
        "emergencyStopPressed",
        "isCharging",
        "battery",
        "isBatteryLow",
        "isBatteryNearLow",
        "androidBattery",
        "numberOfTasks",
        "robotConnectionStatus",
        "lightConnectionStatus",
        "buttonsReceiverConnectionStatus",
        "rfidScannerConnectionStatus",
        "speakerSensorConnectionStatus",
        "printerConnectionStatus",
        "printerStatus",
        "hasNetwork",
        "showRecalibratePositionAlert",
    };

    // Compares every member, so two snapshots of the same robot differ as soon as one value such
    // as the battery level changes. To ask whether two snapshots show the same robot, compare
    // their ids.
    bool operator==(const Robot&) const = default;
};
BOOST_DESCRIBE_STRUCT(Robot, (),
                      (id, name, emergencyStopPressed, isCharging, battery, isBatteryLow, isBatteryNearLow,
                       androidBattery, numberOfTasks, robotConnectionStatus, lightConnectionStatus,
                       buttonsReceiverConnectionStatus, rfidScannerConnectionStatus,
                       speakerSensorConnectionStatus, printerConnectionStatus, printerStatus, hasNetwork,
                       lastLocation, currentLocation, targetLocation, currentRoute,
                       showRecalibratePositionAlert, defaultLocation, temporaryDefaultLocation))

}  // namespace tallyvane::models
