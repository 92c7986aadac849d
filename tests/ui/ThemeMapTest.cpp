/*
 * Spot-checks colours, sizes and a nested map in the property map that makeTheme returns, then its
 * total number of keys.
 */
#include "ui/bridge/Theme.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QVariantMap>

#include <memory>

namespace tallyvane::ui {
namespace {

TEST(ThemeMapTest, QmlReadsTheCoreConstantsByName) {
    std::unique_ptr<QQmlPropertyMap> theme(makeTheme());
    EXPECT_EQ(theme->value("DarkBlue").value<QColor>(), QColor(0x40, 0x47, 0xFF));
    EXPECT_EQ(theme->value("LightGray").value<QColor>(), QColor(0xA9, 0xA9, 0xA9));
    EXPECT_EQ(theme->value("ContainerPaddingNormal").toDouble(), 20.0);
    EXPECT_EQ(theme->value("ItemStartEndSpacing").toDouble(), 10.0);
    // Sizes are maps within a map, reached as iconSize, then LARGE, then the field.
    QVariantMap large = theme->value("iconSize").toMap().value("LARGE").toMap();
    EXPECT_EQ(large.value("size").toDouble(), 80.0);
    EXPECT_EQ(large.value("strokeWidth").toDouble(), 4.0);
    // A key added to the theme or lost from it fails here until the sum, now 33, is adapted.
    EXPECT_EQ(theme->count(), 26 + 6 + 1);
}

}  // namespace
}  // namespace tallyvane::ui
