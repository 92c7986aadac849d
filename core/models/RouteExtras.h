#pragma once
// How a route task repeats. A value; safe from any thread.

#include "core/models/RouteRepeatType.h"

#include <boost/describe/class.hpp>

#include <array>
#include <cstdint>
#include <string_view>

namespace tallyvane::models {

struct RouteExtras {
    RouteRepeatType type = RouteRepeatType::None;
    // -1 repeats without end.
    std::int32_t repeatTimes = 0;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.robot.RouteExtras";
    static constexpr std::array<std::string_view, 2> kRequiredFields{"type", "repeatTimes"};

    bool operator==(const RouteExtras&) const = default;
};
BOOST_DESCRIBE_STRUCT(RouteExtras, (), (type, repeatTimes))

}  // namespace tallyvane::models
