#pragma once
// The injectable clock every service reads time through: wall time for stamps and deadlines, and a
// cancellable pause for waits and periods. Production uses SystemClock; tests drive a ManualClock.

#include "core/utility/Awaitable.h"

#include <chrono>
#include <cstdint>

namespace tallyvane::utility {

class IClock {
public:
    using Duration = std::chrono::nanoseconds;
    using TimePoint = std::chrono::time_point<std::chrono::system_clock, Duration>;

    virtual ~IClock() = default;
    virtual TimePoint now() const = 0;
    // Resumes the calling coroutine on its own executor once `duration` has passed (at the latest on the next
    // turn of that executor when it is not positive). Cancelling the caller ends it with operation_aborted.
    virtual Awaitable<void> sleepFor(Duration duration) = 0;

    // `from` + `by`, held at the ends of the range instead of overflowing.
    static TimePoint saturatingAdd(TimePoint from, Duration by) {
        if (by > Duration::zero() && from > TimePoint::max() - by) return TimePoint::max();
        if (by < Duration::zero() && from < TimePoint::min() - by) return TimePoint::min();
        return from + by;
    }

    std::int64_t nowMillis() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
    }
};

}  // namespace tallyvane::utility
