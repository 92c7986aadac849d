#pragma once
// What the battery pill draws for one reading: the fill across the pill (0 to 1) and the level's digits,
// truncated toward zero and without a percent sign. An unknown level draws an empty pill without digits.
// Pure functions.

#include <string>

namespace tallyvane::views::battery {

struct PillBatteryLook {
    double fill = 0;
    std::string text;
    bool showsBolt = false;

    bool operator==(const PillBatteryLook&) const = default;
};

PillBatteryLook pillBatteryLook(double batteryLevel, bool isDeviceCharging);

}  // namespace tallyvane::views::battery
