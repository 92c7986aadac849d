#include "core/platform/ScreenWidth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tallyvane::platform {
namespace {

struct WidthCase {
    std::string name;
    double width;
    int dp;
};

void PrintTo(const WidthCase& c, std::ostream* out) {
    *out << c.name;
}

class ScreenWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ScreenWidthTest, WindowWidthAsWholeLogicalPixels) {
    EXPECT_EQ(getScreenWidthDp(GetParam().width), GetParam().dp);
}

INSTANTIATE_TEST_SUITE_P(Widths, ScreenWidthTest,
                         ::testing::Values(WidthCase{"FractionIsCutOff", 390.7, 390},
                                           WidthCase{"Whole", 1280.0, 1280},
                                           WidthCase{"NotANumber", std::nan(""), 0},
                                           WidthCase{"HugeIsTheLimit", 1e12, std::numeric_limits<int>::max()},
                                           WidthCase{"NegativeTowardZero", -0.5, 0}),
                         [](const ::testing::TestParamInfo<WidthCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::platform
