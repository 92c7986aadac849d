#pragma once
// Runs an action on the main executor after a delay and then once every period until cancelled; a
// cancelled timer can be started again. Polling screens start it on resume and cancel it on pause.
// start() and cancel() belong to the main executor's thread, like the ticks.

#include "core/utility/CoroutineScope.h"
#include "core/utility/IClock.h"
#include "core/utility/MainExecutor.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace tallyvane::utility {

class CancellableTimer {
public:
    CancellableTimer(MainExecutor main, IClock& clock, std::int64_t delayMs, std::int64_t periodMs,
                     std::function<void()> onTick);
    ~CancellableTimer();
    CancellableTimer(const CancellableTimer&) = delete;
    CancellableTimer& operator=(const CancellableTimer&) = delete;

    // Ticks after the delay, then every period. Starting a timer that runs restarts it from a fresh delay.
    void start();
    // No tick after this returns, also when the first one was already due.
    void cancel();
    bool isRunning() const { return m_job.isActive(); }

private:
    // Shared with the running coroutine, which may resume once after the timer is gone.
    struct State {
        State(IClock& c, IClock::Duration d, IClock::Duration p, std::function<void()> t)
            : clock(c), delay(d), period(p), onTick(std::move(t)) {}
        IClock& clock;
        IClock::Duration delay;
        IClock::Duration period;
        std::function<void()> onTick;
        std::atomic<std::uint64_t> generation{0};
    };
    static Awaitable<void> run(std::shared_ptr<State> state, std::uint64_t generation);

    std::shared_ptr<State> m_state;
    CoroutineScope m_scope;
    Job m_job;
};

// Milliseconds as a duration, clamped to what the duration type holds.
IClock::Duration clampedMillis(std::int64_t millis);

}  // namespace tallyvane::utility
