/*
 * Pins the theme's colours, spacings and icon sizes to literal values, so an accidental change to
 * a constant shows up as a failure.
 */
#include "core/views/theme/Theme.h"

#include <gtest/gtest.h>

namespace tallyvane::views::theme {
namespace {

TEST(ThemeTest, ColoursAreOpaqueAndKeepTheirValues) {
    EXPECT_EQ(DarkBlue, 0xFF4047FFU);
    EXPECT_EQ(DarkYellow, 0xFFFFC000U);
    EXPECT_EQ(Gray, 0xFFE3E3E3U);
    EXPECT_EQ(LightGray, 0xFFA9A9A9U);
    // Colours are packed as ARGB, so shifting right by 24 leaves the alpha byte, and 0xFF means
    // fully opaque.
    for (const NamedColor& color : kColors) EXPECT_EQ(color.argb >> 24, 0xFFU) << color.name;
    EXPECT_EQ(kColors.front().name, "Purple80");
    EXPECT_EQ(kColors.back().name, "DarkYellow");
}

TEST(ThemeTest, DimensionsAndIconSizes) {
    EXPECT_EQ(ContainerPaddingSmall, 10.0F);
    EXPECT_EQ(ItemStartEndSpacing, 10.0F);
    EXPECT_EQ(ItemTopBottomSpacing, 10.0F);
    EXPECT_EQ(ContainerPaddingNormal, 20.0F);
    EXPECT_EQ(LargeItemStartEndSpacing, 20.0F);
    EXPECT_EQ(LargeItemTopBottomSpacing, 20.0F);
    EXPECT_EQ(size(IconSize::MEDIUM_LARGE), 50.0F);
    EXPECT_EQ(strokeWidth(IconSize::MEDIUM_LARGE), 3.0F);
    EXPECT_EQ(size(IconSize::LARGE), 80.0F);
    EXPECT_EQ(strokeWidth(IconSize::LARGE), 4.0F);
    // Each table entry must stand at the position of its enum value, so that the enum can serve as
    // an index into kIconSizes.
    for (std::size_t i = 0; i < kIconSizes.size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(kIconSizes[i].constant), i);
}

}  // namespace
}  // namespace tallyvane::views::theme
