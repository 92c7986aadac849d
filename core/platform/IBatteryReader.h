#pragma once
// The seam to the device's own battery (on Linux, UPower over D-Bus with a sysfs fallback:
// platform/linux/UPowerBatteryReader). read() blocks, so callers run it on the I/O pool.

#include <optional>

namespace tallyvane::platform {

enum class BatteryState { Unknown, Unplugged, Charging, Full };

struct BatteryReading {
    // In percent, as the platform reports it (no fraction in between, so 57 stays 57); absent when the
    // platform cannot tell, or there is no battery.
    std::optional<double> percent;
    BatteryState state = BatteryState::Unknown;
    // False on a machine without a battery (a desktop, a kiosk on mains power).
    bool present = true;

    bool operator==(const BatteryReading&) const = default;
};

class IBatteryReader {
public:
    virtual ~IBatteryReader() = default;
    // Throws when the battery cannot be read at all.
    virtual BatteryReading read() = 0;
};

}  // namespace tallyvane::platform
