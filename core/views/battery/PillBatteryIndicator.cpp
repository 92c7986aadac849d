#include "core/views/battery/PillBatteryIndicator.h"

#include "core/views/battery/DeviceBattery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tallyvane::views::battery {

namespace {

// Toward zero; beyond the 32-bit range the nearest limit, and 0 for a value that is not a number.
std::int32_t truncated(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::trunc(std::clamp(value, kMin, kMax)));
}

}  // namespace

PillBatteryLook pillBatteryLook(double batteryLevel, bool isDeviceCharging) {
    if (batteryLevel == kUnknownBatteryLevel) return {.fill = 0, .text = "", .showsBolt = isDeviceCharging};
    const double fill = std::isnan(batteryLevel) ? 0.0 : std::clamp(batteryLevel / 100.0, 0.0, 1.0);
    return {.fill = fill, .text = std::to_string(truncated(batteryLevel)), .showsBolt = isDeviceCharging};
}

}  // namespace tallyvane::views::battery
