#pragma once
// What one card of the prints list shows, worked out in the core so that the page only draws: the texts
// looked up in the string table, the lines that are present, and whether its reprint button takes a tap.
// A value; safe from any thread.

#include <boost/describe/class.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace tallyvane::views::print_tasks {

struct PrintTaskRow {
    // The task's 64-bit id in decimal: QML numbers cannot hold every id.
    std::string printTaskId;
    // The saved connection the print came from; absent when none or blank.
    std::optional<std::string> configName;
    // Absent below 1.
    std::optional<std::int32_t> requestNumber;
    std::string title;
    // The staff summary, followed by " (" English summary ")" when the two differ.
    std::string summary;
    // The location line of a robot-server print; absent for a cloud print.
    std::optional<std::string> locationLine;
    bool showStaffBadge = false;
    std::string createdTime;
    // The task has a last-printed time; `printedLine` names it, or reads unknown.
    bool printed = false;
    std::string printedLine;
    // False from a reprint tap until the hold after it has passed.
    bool reprintEnabled = true;

    bool operator==(const PrintTaskRow&) const = default;
};
BOOST_DESCRIBE_STRUCT(PrintTaskRow, (),
                      (printTaskId, configName, requestNumber, title, summary, locationLine, showStaffBadge,
                       createdTime, printed, printedLine, reprintEnabled))

}  // namespace tallyvane::views::print_tasks
