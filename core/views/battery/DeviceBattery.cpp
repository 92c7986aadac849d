/*
 * Polls the battery in a coroutine that shares ownership of its state, so a run that wakes after
 * the object is destroyed still has valid memory to look at. Each change of visibility and the
 * destructor raise a generation number, and a run that finds its own number outdated ends.
 */
#include "core/views/battery/DeviceBattery.h"

#include "core/utility/Log.h"
#include "core/utility/RunOn.h"

#include <exception>

namespace tallyvane::views::battery {

using utility::Log;

DeviceBattery::DeviceBattery(platform::IBatteryReader& reader, utility::Executor io,
                             utility::MainExecutor main, utility::IClock& clock, Publish publish,
                             Options options)
    : m_state(std::make_shared<State>(reader, std::move(io), clock, std::move(publish), options)),
      m_scope(std::move(main), "DeviceBattery") {}

DeviceBattery::~DeviceBattery() {
    ++m_state->generation;
}

void DeviceBattery::setShown(bool shown) {
    if (shown == m_shown) return;
    m_shown = shown;
    // Raised as well as cancelling, since a wake-up may already be queued. Showing, hiding and
    // showing again gives 1, 2 and 3, so the run holding 1 ends.
    const std::uint64_t generation = ++m_state->generation;
    m_job.cancel();
    m_job = {};
    if (!shown) return;
    m_state->publish(0.0, false, m_state->hasBattery);
    m_job = m_scope.launch(poll(m_state, generation));
}

utility::Awaitable<void> DeviceBattery::poll(std::shared_ptr<State> state, std::uint64_t generation) {
    for (;;) {
        std::optional<platform::BatteryReading> reading;
        try {
            auto onIo = utility::runOn(state->io, [state]() -> utility::Awaitable<platform::BatteryReading> {
                co_return state->reader.read();
            });
            reading = co_await std::move(onIo);
        } catch (...) {
            auto error = std::current_exception();
            // Cancellation has to leave the loop; swallowed here, it would count as a failed read.
            if (utility::isCancellation(error)) throw;
            Log::w("Battery read failed; the last reading stays", error);
        }
        if (state->generation != generation) co_return;
        // Empty after a failed read, so nothing is published and the last values stay.
        if (reading) {
            state->hasBattery = reading->present;
            state->publish(reading->percent.value_or(kUnknownBatteryLevel),
                           reading->state == platform::BatteryState::Charging, reading->present);
        }
        co_await state->clock.sleepFor(state->options.period);
        if (state->generation != generation) co_return;
    }
}

}  // namespace tallyvane::views::battery
