#include "core/storage/OldPrintTaskEntity.h"

#include <limits>

namespace tallyvane::storage {

std::optional<std::int64_t> RoomTypeConverters::fromDate(std::optional<utility::Instant> date) {
    if (!date) return std::nullopt;
    // Nanoseconds in 64 bits already span the representable range, so floor division cannot overflow.
    return std::chrono::floor<std::chrono::milliseconds>(date->time_since_epoch()).count();
}

std::optional<utility::Instant> RoomTypeConverters::toDate(std::optional<std::int64_t> dateLong) {
    if (!dateLong) return std::nullopt;
    // An instant counts nanoseconds in 64 bits (about 292 years either side of 1970); further values are held
    // at those limits rather than overflowing.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 1'000'000;
    if (*dateLong > kLimit) return utility::Instant::max();
    if (*dateLong < -kLimit) return utility::Instant::min();
    return utility::Instant{std::chrono::milliseconds(*dateLong)};
}

}  // namespace tallyvane::storage
