#pragma once
// The kind of a named place of the venue. Reads any letter case; an unknown name reads as OTHER.
// Immutable constants; safe from any thread.

#include "core/utility/JsonEnum.h"

#include <string_view>

namespace tallyvane::models {

enum class LocationType {
    DEFAULT,
    TABLE,
    ENTRANCE,
    FRONT,
    CLEANING,
    CHARGE,
    OTHER,
};
BOOST_DESCRIBE_ENUM(LocationType, DEFAULT, TABLE, ENTRANCE, FRONT, CLEANING, CHARGE, OTHER)

constexpr utility::JsonEnumForm<LocationType> jsonEnumForm(LocationType) {
    return {"com.velmora.userapp.shared.models.LocationType", LocationType::OTHER};
}

}  // namespace tallyvane::models
