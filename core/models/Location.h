#pragma once
// A named place of the venue as the robot server knows it. A value; safe from any thread.

#include "core/models/LocationType.h"

#include <boost/describe/class.hpp>

#include <array>
#include <string>
#include <string_view>

namespace tallyvane::models {

struct Location {
    std::string name;
    LocationType type = LocationType::OTHER;
    // The robot server's button identifiers for the place; carried, never interpreted.
    std::string buttons = "";

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.Location";
    static constexpr std::array<std::string_view, 2> kRequiredFields{"name", "type"};

    bool isDefault() const { return type == LocationType::DEFAULT; }
    bool isTable() const { return type == LocationType::TABLE; }
    bool isEntrance() const { return type == LocationType::ENTRANCE; }
    bool isFront() const { return type == LocationType::FRONT; }
    bool isCleaning() const { return type == LocationType::CLEANING; }
    bool isCharge() const { return type == LocationType::CHARGE; }

    bool operator==(const Location&) const = default;
};
BOOST_DESCRIBE_STRUCT(Location, (), (name, type, buttons))

}  // namespace tallyvane::models
