/*
 * Converts a wait constant to seconds through a table indexed by the constant's position, and
 * turns arbitrary seconds back into a constant by a nearest-value scan of that table.
 */
#include "core/models/TimeToWait.h"

#include <cstdlib>

namespace tallyvane::models {

namespace {
// One entry per constant, in declaration order; adding or moving a constant in the enum needs the
// same change here.
constexpr std::int64_t kSeconds[] = {5,    10,   15,   30,    60,    120,   300,   600,   900,  1200,
                                     1800, 3600, 7200, 10800, 14400, 18000, 36000, 43200, 86400};
}

std::int64_t seconds(TimeToWait value) {
    return kSeconds[static_cast<std::size_t>(value)];
}

TimeToWait safeValueOf(std::int64_t seconds) {
    TimeToWait best = TimeToWait::FiveSec;
    // Unsigned distance, so that extreme inputs cannot overflow.
    auto distance = [seconds](std::int64_t value) {
        return seconds > value ? static_cast<std::uint64_t>(seconds) - static_cast<std::uint64_t>(value)
                               : static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(seconds);
    };
    std::uint64_t bestDistance = distance(kSeconds[0]);
    for (TimeToWait candidate : utility::enumValues<TimeToWait>()) {
        std::uint64_t d = distance(kSeconds[static_cast<std::size_t>(candidate)]);
        // Strictly less keeps the shorter constant on a tie: 45 is 15 away from both 30 and 60 and
        // gives ThirtySec.
        if (d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace tallyvane::models
