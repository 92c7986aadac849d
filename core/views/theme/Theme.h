/*
 * Colours and spacings are stated twice here: as a constant for C++ code that knows which one it
 * wants, and as a row in a table that pairs the value with its name as text. The rows refer to the
 * constants, so a changed value reaches both, while a new or renamed constant also needs its row
 * edited by hand. Icon sizes have no separate constants: their table is the single source, and the
 * two lookup functions index it by enum value.
 */
#pragma once
// The app's visual constants: named colours (opaque ARGB words), spacing in dp, and the icon sizes with the
// stroke width that goes with each. Compile-time constants; the UI reads them through one QML singleton.

#include <array>
#include <cstdint>
#include <string_view>

namespace tallyvane::views::theme {

// One row of kColors. The name is a view that owns nothing; the rows below point it at string
// literals, which last as long as the program.
struct NamedColor {
    std::string_view name;
    // Alpha sits in the top byte, then red, green and blue: 0xFFD0BCFF is alpha FF, red D0, green
    // BC, blue FF. A value written without the leading FF would be fully transparent.
    std::uint32_t argb;
};

inline constexpr std::uint32_t Purple80 = 0xFFD0BCFF;
inline constexpr std::uint32_t PurpleGrey80 = 0xFFCCC2DC;
inline constexpr std::uint32_t Pink80 = 0xFFEFB8C8;
inline constexpr std::uint32_t Purple40 = 0xFF6650A4;
inline constexpr std::uint32_t PurpleGrey40 = 0xFF625B71;
inline constexpr std::uint32_t Pink40 = 0xFF7D5260;
inline constexpr std::uint32_t DarkBlue = 0xFF4047FF;
inline constexpr std::uint32_t DarkGreen = 0xFF2AD088;
inline constexpr std::uint32_t LightRed = 0xFFFF6262;
inline constexpr std::uint32_t Red = 0xFFFF2D03;
inline constexpr std::uint32_t Pink = 0xFFFF40A3;
inline constexpr std::uint32_t Magenta = 0xFFC52AD0;
inline constexpr std::uint32_t Orange = 0xFFFF9C62;
inline constexpr std::uint32_t Yellow = 0xFFFFD62A;
inline constexpr std::uint32_t Purple = 0xFF9340FF;
inline constexpr std::uint32_t SwampGreen = 0xFF00D21C;
inline constexpr std::uint32_t SwampBlue = 0xFF06DAC8;
inline constexpr std::uint32_t SkyBlue = 0xFF4099FF;
inline constexpr std::uint32_t LightBlack = 0xFF373737;
// The grey names do not order by lightness: Gray is the lightest, LightGray is darker than it.
inline constexpr std::uint32_t Gray = 0xFFE3E3E3;
inline constexpr std::uint32_t LightGray = 0xFFA9A9A9;
inline constexpr std::uint32_t DarkGray = 0xFF989898;
inline constexpr std::uint32_t BluePurple = 0xFF8C98FF;
inline constexpr std::uint32_t DarkBrown = 0xFF7F1919;
inline constexpr std::uint32_t LightBrown = 0xFFC04F15;
inline constexpr std::uint32_t DarkYellow = 0xFFFFC000;

// In declaration order.
inline constexpr std::array<NamedColor, 26> kColors{{
    {"Purple80", Purple80},
    {"PurpleGrey80", PurpleGrey80},
    {"Pink80", Pink80},
    {"Purple40", Purple40},
    {"PurpleGrey40", PurpleGrey40},
    {"Pink40", Pink40},
    {"DarkBlue", DarkBlue},
    {"DarkGreen", DarkGreen},
    {"LightRed", LightRed},
    {"Red", Red},
    {"Pink", Pink},
    {"Magenta", Magenta},
    {"Orange", Orange},
    {"Yellow", Yellow},
    {"Purple", Purple},
    {"SwampGreen", SwampGreen},
    {"SwampBlue", SwampBlue},
    {"SkyBlue", SkyBlue},
    {"LightBlack", LightBlack},
    {"Gray", Gray},
    {"LightGray", LightGray},
    {"DarkGray", DarkGray},
    {"BluePurple", BluePurple},
    {"DarkBrown", DarkBrown},
    {"LightBrown", LightBrown},
    {"DarkYellow", DarkYellow},
}};

// The same pairing for spacings; the number is in dp, so it is not a count of physical pixels.
struct NamedDimension {
    std::string_view name;
    float dp;
};

inline constexpr float LargeItemTopBottomSpacing = 20.0F;
inline constexpr float LargeItemStartEndSpacing = 20.0F;
inline constexpr float ItemTopBottomSpacing = 10.0F;
inline constexpr float ItemStartEndSpacing = 10.0F;
inline constexpr float ContainerPaddingSmall = 10.0F;
inline constexpr float ContainerPaddingNormal = 20.0F;

// In declaration order. The size is written out: a seventh row without raising it does not
// compile, while a size larger than the rows leaves entries with an empty name and 0 dp.
inline constexpr std::array<NamedDimension, 6> kDimensions{{
    {"LargeItemTopBottomSpacing", LargeItemTopBottomSpacing},
    {"LargeItemStartEndSpacing", LargeItemStartEndSpacing},
    {"ItemTopBottomSpacing", ItemTopBottomSpacing},
    {"ItemStartEndSpacing", ItemStartEndSpacing},
    {"ContainerPaddingSmall", ContainerPaddingSmall},
    {"ContainerPaddingNormal", ContainerPaddingNormal},
}};

// The order matters: each enumerator's value, counted from 0, is its row number in kIconSizes.
// Insert or move one here and its row must move with it.
enum class IconSize { SMALL, SMALL_MEDIUM, MEDIUM, MEDIUM_LARGE, LARGE };

// The constant repeats which enumerator a row belongs to. The lookups below go by position and do
// not read it.
struct IconSizeValues {
    IconSize constant;
    std::string_view name;
    float size;
    float strokeWidth;
};

// Rows stand in the order of IconSize. The stroke grows more slowly than the icon: from 24 to 80
// dp it only doubles, from 2 to 4.
inline constexpr std::array<IconSizeValues, 5> kIconSizes{{
    {IconSize::SMALL, "SMALL", 24.0F, 2.0F},
    {IconSize::SMALL_MEDIUM, "SMALL_MEDIUM", 32.0F, 2.0F},
    {IconSize::MEDIUM, "MEDIUM", 40.0F, 3.0F},
    {IconSize::MEDIUM_LARGE, "MEDIUM_LARGE", 50.0F, 3.0F},
    {IconSize::LARGE, "LARGE", 80.0F, 4.0F},
}};

// MEDIUM has the value 2, so it reads the third row and gives 40. The index is not checked at run
// time, so the argument must be one of the declared enumerators.
constexpr float size(IconSize icon) {
    return kIconSizes[static_cast<std::size_t>(icon)].size;
}
// Same lookup and same precondition as size(): LARGE has the value 4 and gives 4.
constexpr float strokeWidth(IconSize icon) {
    return kIconSizes[static_cast<std::size_t>(icon)].strokeWidth;
}

}  // namespace tallyvane::views::theme
