#pragma once
// When a robot is to start an action, as a delay in minutes (0: at once). A value; safe from any thread.

#include <boost/describe/class.hpp>

#include <cstdint>
#include <string_view>

namespace tallyvane::models {

struct RunRobotActionWhen {
    std::int32_t delayMinutes = 0;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.quickActions.RunRobotActionWhen";

    bool operator==(const RunRobotActionWhen&) const = default;
};
BOOST_DESCRIBE_STRUCT(RunRobotActionWhen, (), (delayMinutes))

}  // namespace tallyvane::models
