/*
 * Counts down to a fixed end time, reporting the remaining time at every interval until it runs
 * out. start() launches a coroutine that sleeps and calls back into the timer, and each tick
 * recomputes the remainder from the clock, so a late tick does not lengthen the countdown. A
 * shared generation number tells an outdated coroutine to stop.
 */
#include "core/utility/CountDownTimer.h"

#include "core/utility/CancellableTimer.h"

#include <iostream>

namespace tallyvane::utility {

CountDownTimer::CountDownTimer(Executor executor, IClock& clock, std::int64_t initialMillis,
                               std::int64_t intervalMillis, OnTick onTick, std::function<void()> onFinish)
    : m_initialMillis(initialMillis),
      m_onTick(std::move(onTick)),
      m_onFinish(std::move(onFinish)),
      m_state(
          std::make_shared<State>(clock, std::max(clampedMillis(intervalMillis), IClock::Duration(100'000)))),
      m_scope(std::move(executor), "CountDownTimer") {}

CountDownTimer::~CountDownTimer() {
    cancel();
}

void CountDownTimer::start() {
    m_endTime = m_state->clock.nowMillis() + m_initialMillis;
    // A coroutine from an earlier start() sees the changed number and stops, even if its wake-up
    // was already queued.
    const auto generation = ++m_state->generation;
    m_job.cancel();
    m_job = m_scope.launch(run(m_state, generation, this));
}

void CountDownTimer::cancel() {
    ++m_state->generation;
    m_job.cancel();
}

void CountDownTimer::onTimerTick() {
    const std::int64_t remaining = m_endTime - m_state->clock.nowMillis();
    if (remaining <= 0) {
        onTimerFinish();
        return;
    }
    // Whole seconds, rounded down: 90,061,000 ms gives t = 90,061 and so 1 day, 1 hour, 1 minute
    // and 1 second.
    const std::int64_t t = remaining / 1000;
    const std::int64_t days = remaining / 86'400'000, hours = (t % 86'400) / 3600, minutes = (t % 3600) / 60,
                       seconds = t % 60;
    m_onTick(days, hours, minutes, seconds);
    std::cout << days << ':' << hours << ':' << minutes << ':' << seconds << std::endl;
}

void CountDownTimer::onTimerFinish() {
    m_onFinish();
    // Retires the generation, so the loop in run() that led here does not tick again.
    cancel();
}

// `timer` is only touched while the generation still matches, that is while it has not been cancelled or
// destroyed (the destructor cancels).
Awaitable<void> CountDownTimer::run(std::shared_ptr<State> state, std::uint64_t generation,
                                    CountDownTimer* timer) {
    auto& clock = state->clock;
    auto next = clock.now();
    for (;;) {
        // Advances from the previous due time, not from now, so the time a tick takes does not add
        // up as drift.
        next = IClock::saturatingAdd(next, state->interval);
        co_await clock.sleepFor(next - clock.now());
        if (state->generation != generation) co_return;
        timer->onTimerTick();
    }
}

}  // namespace tallyvane::utility
