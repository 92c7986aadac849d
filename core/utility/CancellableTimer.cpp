#include "core/utility/CancellableTimer.h"

#include <limits>

namespace tallyvane::utility {

IClock::Duration clampedMillis(std::int64_t millis) {
    using Rep = IClock::Duration::rep;
    constexpr Rep perMilli =
        std::chrono::duration_cast<IClock::Duration>(std::chrono::milliseconds(1)).count();
    if (millis > std::numeric_limits<Rep>::max() / perMilli) return IClock::Duration::max();
    if (millis < std::numeric_limits<Rep>::min() / perMilli) return IClock::Duration::min();
    return IClock::Duration(millis * perMilli);
}

CancellableTimer::CancellableTimer(MainExecutor main, IClock& clock, std::int64_t delayMs,
                                   std::int64_t periodMs, std::function<void()> onTick)
    : m_state(std::make_shared<State>(clock, clampedMillis(delayMs),
                                      // A repeating timer needs a positive period; 0.1 ms is the floor.
                                      std::max(clampedMillis(periodMs), IClock::Duration(100'000)),
                                      std::move(onTick))),
      m_scope(std::move(main), "CancellableTimer") {}

CancellableTimer::~CancellableTimer() {
    cancel();
}

void CancellableTimer::start() {
    // The generation makes a pending first tick of an earlier start() stand down even when its wake-up
    // was already queued, so start-cancel-start never leaves two repeating timers.
    const auto generation = ++m_state->generation;
    m_job.cancel();
    m_job = m_scope.launch(run(m_state, generation));
}

void CancellableTimer::cancel() {
    ++m_state->generation;
    m_job.cancel();
}

Awaitable<void> CancellableTimer::run(std::shared_ptr<State> state, std::uint64_t generation) {
    auto& clock = state->clock;
    auto next = IClock::saturatingAdd(clock.now(), state->delay);
    co_await clock.sleepFor(state->delay);
    if (state->generation != generation) co_return;
    state->onTick();
    for (;;) {
        next = IClock::saturatingAdd(next, state->period);
        co_await clock.sleepFor(next - clock.now());
        if (state->generation != generation) co_return;
        state->onTick();
    }
}

}  // namespace tallyvane::utility
