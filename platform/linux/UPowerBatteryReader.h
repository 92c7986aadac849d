#pragma once
// The battery as UPower tells it: the properties IsPresent, Percentage and State of its DisplayDevice (the
// battery the desktop shows), read over D-Bus with sd-bus on a connection of each read's own. When UPower
// cannot be asked (no bus, no service, no answer in time) the fallback reader answers, if there is one.
// read() blocks; run it on the I/O pool.

#include "core/platform/IBatteryReader.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace tallyvane::platform::linux {

struct UPowerBatteryReaderOptions {
    // Without an address: the system bus.
    std::optional<std::string> busAddress;
    std::chrono::milliseconds callTimeout{2000};
};

class UPowerBatteryReader final : public platform::IBatteryReader {
public:
    using Options = UPowerBatteryReaderOptions;

    explicit UPowerBatteryReader(std::unique_ptr<platform::IBatteryReader> fallback = nullptr,
                                 Options options = {});
    // Throws when UPower cannot be asked and there is no fallback, or the fallback fails.
    BatteryReading read() override;

    // UPower's device state: 1 charging, 4 full, 2, 3 and 6 unplugged, anything else unknown.
    static BatteryState stateOf(std::uint32_t upowerState);

private:
    BatteryReading readUPower() const;

    const std::unique_ptr<platform::IBatteryReader> m_fallback;
    const Options m_options;
};

}  // namespace tallyvane::platform::linux
