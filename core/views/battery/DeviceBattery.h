#pragma once
// The device's battery for the pill of the top bar. While shown (the pill is there only in full screen) it
// reads the battery at once and then every period, through the reader on the I/O pool, and hands each
// reading to `publish` on the main executor; each time it is shown again it starts over from 0 and not
// charging (with a battery as far as it last knew). A failed read keeps the last reading and the polling
// goes on. Lives on the main executor.

#include "core/platform/IBatteryReader.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/IClock.h"
#include "core/utility/MainExecutor.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace tallyvane::views::battery {

// The level handed on while the platform cannot tell it.
inline constexpr double kUnknownBatteryLevel = -1.0;

struct DeviceBatteryOptions {
    std::chrono::milliseconds period{5000};
};

class DeviceBattery {
public:
    using Options = DeviceBatteryOptions;
    // The level in percent (kUnknownBatteryLevel when unknown), whether the battery is charging and whether
    // the machine has one at all.
    using Publish = std::function<void(double batteryLevel, bool batteryCharging, bool hasBattery)>;

    // `reader` outlives this object.
    DeviceBattery(platform::IBatteryReader& reader, utility::Executor io, utility::MainExecutor main,
                  utility::IClock& clock, Publish publish, Options options = {});
    ~DeviceBattery();
    DeviceBattery(const DeviceBattery&) = delete;
    DeviceBattery& operator=(const DeviceBattery&) = delete;

    // Polling runs only while shown; showing it again restarts from 0 and not charging.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }

private:
    struct State {
        State(platform::IBatteryReader& r, utility::Executor i, utility::IClock& c, Publish p, Options o)
            : reader(r), io(std::move(i)), clock(c), publish(std::move(p)), options(o) {}
        platform::IBatteryReader& reader;
        utility::Executor io;
        utility::IClock& clock;
        Publish publish;
        Options options;
        // A run whose number is no longer current stops before it publishes.
        std::uint64_t generation = 0;
        // As the last reading said; a machine without a battery shows no pill while it starts over either.
        bool hasBattery = true;
    };
    static utility::Awaitable<void> poll(std::shared_ptr<State> state, std::uint64_t generation);

    std::shared_ptr<State> m_state;
    utility::CoroutineScope m_scope;
    utility::Job m_job;
    bool m_shown = false;
};

}  // namespace tallyvane::views::battery
