/*
 * Turns a robot model into the finished texts and colours of its card, so that drawing needs no
 * further decisions. robotCard puts together the closed card's rows and the extra rows of an open
 * one, both built from the small helpers in the unnamed namespace. The wait-location line depends
 * on the clock, so waitLocationText makes it separately and the caller passes the text in;
 * waitLocationOf reads it back from a built card. Nothing here keeps state between calls: the same
 * robot, time and string table give the same result.
 */
#include "core/views/robots/RobotCardRows.h"

#include "core/models/Labels.h"
#include "core/models/StringKeys.h"
#include "core/utility/JsonEnum.h"
#include "core/utility/Utility.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace tallyvane::views::robots {

namespace {

// Rounds down to whole seconds, so two instants within the same second compare as equal.
std::int64_t epochSeconds(utility::Instant instant) {
    return std::chrono::floor<std::chrono::seconds>(instant).time_since_epoch().count();
}

std::string flag(bool value) {
    return value ? "true" : "false";
}

RobotCardRow row(const resources::StringResource& key, std::string argument,
                 ColourRole colour = ColourRole::Content) {
    return {std::string(key.key), std::move(argument), colour, false};
}

// Only a missing value takes the fallback; a present but empty string is returned as it is.
std::string orText(const std::optional<std::string>& value, const resources::StringResource& fallback,
                   const resources::IStringTable& strings) {
    return value ? *value : strings.getString(fallback);
}

ColourRole connectedOrGray(bool connected) {
    return connected ? ColourRole::Content : ColourRole::DarkGray;
}

ColourRole redWhen(bool alarm) {
    return alarm ? ColourRole::Red : ColourRole::Content;
}

}  // namespace

// The line grows in up to three steps: the default location's name, the intent of a temporary
// location that has not expired, and the time left to it.
WaitLocationText waitLocationText(const models::Robot& robot, utility::Instant now,
                                  const resources::IStringTable& strings) {
    namespace keys = models::keys;
    WaitLocationText result;
    result.text = strings.getString(
        keys::current_wait_location,
        {robot.defaultLocation ? robot.defaultLocation->name : strings.getString(keys::unknown)});
    const auto& temporary = robot.temporaryDefaultLocation;
    // The comparison is strict: a temporary location expiring exactly at `now` is already left
    // out.
    if (!temporary || !(temporary->expiresAt > now)) return result;
    result.text += ". Action intent: " + std::string(utility::enumName(temporary->actionIntent));
    // Both instants are floored before the subtraction, so the count changes on whole clock
    // seconds. Expiry at 10.2 s seen at 9.9 s gives 10 - 9 = 1 and is shown; expiry at 10.9 s seen
    // at 10.1 s gives 0, which leaves the intent without a countdown.
    const std::int64_t remaining = epochSeconds(temporary->expiresAt) - epochSeconds(now);
    if (remaining >= 1) {
        result.text += strings.getString(keys::temporary_wait_location_will_expire_in,
                                         {utility::secondsToHoursMinutesSeconds(remaining)});
        // Set only together with the countdown text, so it tells whether the line holds a part
        // that changes as time passes.
        result.expiryShown = true;
    }
    return result;
}

// A connected robot gets eleven rows and any other eight, because the emergency stop, charging and
// battery rows appear only while connected. Rows therefore have no fixed index after the second.
std::vector<RobotCardRow> robotCardRows(const models::Robot& robot, const resources::IStringTable& strings) {
    namespace keys = models::keys;
    using models::getLabel;
    const bool connected = robot.robotConnectionStatus == models::RobotStatus::CONNECTED;
    std::vector<RobotCardRow> rows;
    rows.push_back({{}, robot.name, ColourRole::Content, true});
    rows.push_back(
        row(keys::robot_status, getLabel(robot.robotConnectionStatus, strings), connectedOrGray(connected)));
    if (connected) {
        rows.push_back(row(keys::emergency_stop_pressed, flag(robot.emergencyStopPressed),
                           redWhen(robot.emergencyStopPressed)));
        rows.push_back(row(keys::charging, flag(robot.isCharging)));
        // A low battery outranks a nearly low one.
        ColourRole battery = robot.isBatteryLow       ? ColourRole::Red
                             : robot.isBatteryNearLow ? ColourRole::Orange
                                                      : ColourRole::Content;
        rows.push_back(row(keys::battery, std::to_string(robot.battery), battery));
    }
    rows.push_back(row(keys::android_battery, std::to_string(robot.androidBattery)));
    rows.push_back(row(keys::last_known_location, orText(robot.lastLocation, keys::unknown, strings)));
    rows.push_back(row(keys::current_location, orText(robot.currentLocation, keys::unknown, strings)));
    rows.push_back(row(keys::target_location, orText(robot.targetLocation, keys::not_set, strings)));
    rows.push_back(row(keys::current_route, robot.currentRoute ? robot.currentRoute->routeName
                                                               : strings.getString(keys::not_set)));
    rows.push_back(row(keys::tasks_with_num_tasks, std::to_string(robot.numberOfTasks)));
    return rows;
}

std::vector<RobotCardRow> robotCardMoreRows(const models::Robot& robot, const std::string& waitLocation,
                                            const resources::IStringTable& strings) {
    namespace keys = models::keys;
    using models::getLabel;
    using models::USBConnectionStatus;
    std::vector<RobotCardRow> rows;
    rows.push_back({{}, waitLocation, ColourRole::Content, false});
    // The pairs hold pointers to the keys, so no string resource is copied. The list deduces one
    // element type, so all four statuses must share the same enum.
    for (auto [key, status] : {std::pair{&keys::light, robot.lightConnectionStatus},
                               std::pair{&keys::buttons_receiver, robot.buttonsReceiverConnectionStatus},
                               std::pair{&keys::rfid_scanner, robot.rfidScannerConnectionStatus},
                               std::pair{&keys::speaker_sensor, robot.speakerSensorConnectionStatus}})
        rows.push_back(
            row(*key, getLabel(status, strings), connectedOrGray(status == USBConnectionStatus::CONNECTED)));
    const bool printerConnected = robot.printerConnectionStatus == models::PrinterConnectionStatus::CONNECTED;
    rows.push_back(row(keys::printer, getLabel(robot.printerConnectionStatus, strings),
                       connectedOrGray(printerConnected)));
    if (printerConnected) {
        // UNKNOWN counts as fine, so a connected printer without a known status is not drawn in
        // Red.
        const bool printerFine = robot.printerStatus == models::PrinterStatus::NORMAL ||
                                 robot.printerStatus == models::PrinterStatus::UNKNOWN;
        rows.push_back(
            row(keys::printer_status, getLabel(robot.printerStatus, strings), redWhen(!printerFine)));
    }
    rows.push_back(row(keys::has_network, flag(robot.hasNetwork), redWhen(!robot.hasNetwork)));
    rows.push_back(row(keys::showing_recalibration_alert, flag(robot.showRecalibratePositionAlert),
                       redWhen(robot.showRecalibratePositionAlert)));
    return rows;
}

RobotCard robotCard(const models::Robot& robot, const std::string& waitLocation,
                    const resources::IStringTable& strings) {
    // The values fill the fields in the order RobotCard declares them, so the two row lists, being
    // of one type, could be swapped without a compile error.
    return {robot.id, robot.robotConnectionStatus == models::RobotStatus::CONNECTED,
            robotCardRows(robot, strings), robotCardMoreRows(robot, waitLocation, strings)};
}

// Relies on robotCardMoreRows putting the wait-location line first. The reference points into the
// card and lasts only as long as that row does; the static empty string gives a card without rows
// something valid to refer to.
const std::string& waitLocationOf(const RobotCard& card) {
    static const std::string none;
    return card.moreRows.empty() ? none : card.moreRows.front().argument;
}

}  // namespace tallyvane::views::robots
