#pragma once
// The battery as the kernel shows it: the first BAT* folder (by name) under the power-supply folder, its
// "capacity" (percent) and "status". No such folder: no battery, an unknown level. read() blocks briefly
// on the files; run it on the I/O pool.

#include "core/platform/IBatteryReader.h"

#include <filesystem>

namespace tallyvane::platform::linux {

struct SysfsBatteryReaderOptions {
    std::filesystem::path powerSupplyFolder = "/sys/class/power_supply";
};

class SysfsBatteryReader final : public platform::IBatteryReader {
public:
    using Options = SysfsBatteryReaderOptions;

    explicit SysfsBatteryReader(Options options = {});
    // Throws when a battery is there but its files cannot be read.
    BatteryReading read() override;

private:
    const Options m_options;
};

}  // namespace tallyvane::platform::linux
