#pragma once
// A place that stands in for a robot's default location until expiresAt, with what the robot does there.
// A value; safe from any thread.

#include "core/models/ActionIntent.h"
#include "core/models/Location.h"
#include "core/utility/Instant.h"

#include <boost/describe/class.hpp>

#include <array>
#include <string_view>

namespace tallyvane::models {

struct TemporaryDefaultLocation {
    Location location;
    ActionIntent actionIntent = ActionIntent::DEFAULT_LOCATION;
    utility::Instant expiresAt;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.TemporaryDefaultLocation";
    static constexpr std::array<std::string_view, 3> kRequiredFields{"location", "actionIntent", "expiresAt"};

    bool operator==(const TemporaryDefaultLocation&) const = default;
};
BOOST_DESCRIBE_STRUCT(TemporaryDefaultLocation, (), (location, actionIntent, expiresAt))

}  // namespace tallyvane::models
