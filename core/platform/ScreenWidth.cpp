/*
 * Turns 1279.9 into 1279. NaN is caught first because clamp would let it through, and converting
 * it to an integer is undefined.
 */
#include "core/platform/ScreenWidth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tallyvane::platform {

int getScreenWidthDp(double windowWidth) {
    if (std::isnan(windowWidth)) return 0;
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<int>(std::trunc(std::clamp(windowWidth, kMin, kMax)));
}

}  // namespace tallyvane::platform
