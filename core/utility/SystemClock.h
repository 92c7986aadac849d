#pragma once
// The real clock: system time for now(), a steady timer on the caller's executor for pauses, so a change of
// the wall clock never stretches or cuts a wait. Stateless and safe from any thread.

#include "core/utility/IClock.h"

namespace tallyvane::utility {

class SystemClock final : public IClock {
public:
    TimePoint now() const override;
    Awaitable<void> sleepFor(Duration duration) override;

    // The process-wide instance, for callers that are not handed a clock.
    static SystemClock& instance();
};

}  // namespace tallyvane::utility
