#pragma once
// The standby durations staff can choose for a robot, each a fixed number of seconds, strictly increasing
// in declaration order. Only the exact name reads from JSON. Immutable; safe from any thread.

#include "core/utility/JsonEnum.h"

#include <array>
#include <cstdint>

namespace tallyvane::models {

enum class TimeToWait {
    FiveSec,
    TenSec,
    FifteenSec,
    ThirtySec,
    OneMin,
    TwoMin,
    FiveMin,
    TenMin,
    FifteenMin,
    TwentyMin,
    ThirtyMin,
    OneHour,
    TwoHour,
    ThreeHour,
    FourHour,
    FiveHour,
    TenHour,
    HalfDay,
    OneDay,
};
BOOST_DESCRIBE_ENUM(TimeToWait, FiveSec, TenSec, FifteenSec, ThirtySec, OneMin, TwoMin, FiveMin, TenMin,
                    FifteenMin, TwentyMin, ThirtyMin, OneHour, TwoHour, ThreeHour, FourHour, FiveHour,
                    TenHour, HalfDay, OneDay)

constexpr utility::JsonEnumForm<TimeToWait> jsonEnumForm(TimeToWait) {
    return {"com.velmora.userapp.shared.models.TimeToWait"};
}

std::int64_t seconds(TimeToWait value);

// The constant nearest to the given count of seconds; on a tie the shorter one.
TimeToWait safeValueOf(std::int64_t seconds);

// The durations offered where a short wait is asked for (TenSec is not among them).
inline constexpr std::array<TimeToWait, 10> shortTimeOptions{
    TimeToWait::FiveSec,   TimeToWait::FifteenSec, TimeToWait::ThirtySec, TimeToWait::OneMin,
    TimeToWait::TwoMin,    TimeToWait::FiveMin,    TimeToWait::TenMin,    TimeToWait::FifteenMin,
    TimeToWait::TwentyMin, TimeToWait::ThirtyMin,
};

}  // namespace tallyvane::models
