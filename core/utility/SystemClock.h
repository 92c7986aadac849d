#pragma once
// The real clock: system time for now(), a steady timer for pauses, so a change of the wall clock never
// stretches or cuts a wait. Timers live on the executor given (the I/O pool in the app, whose reactor fires
// them) or else on the caller's; the caller resumes on its own executor either way. Safe from any thread.

#include "core/utility/IClock.h"

#include <optional>

namespace tallyvane::utility {

class SystemClock final : public IClock {
public:
    SystemClock() = default;
    explicit SystemClock(Executor timers) : m_timers(std::move(timers)) {}

    TimePoint now() const override;
    Awaitable<void> sleepFor(Duration duration) override;

    // The process-wide instance, for callers that are not handed a clock.
    static SystemClock& instance();

private:
    std::optional<Executor> m_timers;
};

}  // namespace tallyvane::utility
