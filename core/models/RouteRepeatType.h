#pragma once
// How a route task repeats. Reads any letter case; an unknown name reads as None.
// Immutable constants; safe from any thread.

#include "core/utility/JsonEnum.h"

#include <string_view>

namespace tallyvane::models {

enum class RouteRepeatType {
    None,
    Repeat,
    Infinite,
};
BOOST_DESCRIBE_ENUM(RouteRepeatType, None, Repeat, Infinite)

constexpr utility::JsonEnumForm<RouteRepeatType> jsonEnumForm(RouteRepeatType) {
    return {"com.velmora.userapp.shared.models.robot.RouteRepeatType", RouteRepeatType::None};
}

}  // namespace tallyvane::models
