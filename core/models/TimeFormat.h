#pragma once
// How clock times are shown. Only the exact name reads.
// Immutable constants; safe from any thread.

#include "core/utility/JsonEnum.h"

#include <string_view>

namespace tallyvane::models {

enum class TimeFormat {
    TWELVE_HOUR,
    TWENTY_FOUR_HOUR,
};
BOOST_DESCRIBE_ENUM(TimeFormat, TWELVE_HOUR, TWENTY_FOUR_HOUR)

constexpr utility::JsonEnumForm<TimeFormat> jsonEnumForm(TimeFormat) {
    return {"com.velmora.userapp.shared.models.TimeFormat"};
}

}  // namespace tallyvane::models
