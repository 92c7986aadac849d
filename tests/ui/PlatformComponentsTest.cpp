/*
 * Creates the battery pill from a line of QML and measures the resulting items: its size, the
 * width of the fill, whether the bolt shows and how many texts it draws. The shell and
 * `prepareEngine` have to come before the component is created, as the pill relies on the module's
 * singletons.
 */
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "tests/ui/GuiApp.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <memory>
#include <string>

namespace tallyvane::ui {
namespace {

// `fillWidth` is the pill's width of 55 times `fill`, so 0.53 gives 29.15. `digits` is the number
// of characters in `levelText`.
struct PillCase {
    std::string name;
    double fill;
    QString levelText;
    bool charging;
    double fillWidth;
    int digits;
};

void PrintTo(const PillCase& c, std::ostream* out) {
    *out << c.name;
}

// The texts drawn below `item`, apart from `except`.
int countTexts(QQuickItem* item, const QQuickItem* except) {
    // Counts at all depths. `except` itself is not counted, but its children still are. The check
    // by class name also accepts types derived from QQuickText.
    int count = 0;
    for (QQuickItem* child : item->childItems()) {
        if (child != except && child->inherits("QQuickText")) ++count;
        count += countTexts(child, except);
    }
    return count;
}

// The pill as the status row places it, with the module's singletons registered by a shell.
class PillBatteryIndicatorTest : public ::testing::TestWithParam<PillCase> {
protected:
    // First: the application object must exist before anything below.
    QGuiApplication& app = guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    AppShell shell{navigator, resources};
    QQmlEngine engine;

    PillBatteryIndicatorTest() { AppShell::prepareEngine(engine); }
};

TEST_P(PillBatteryIndicatorTest, FillDigitsAndBolt) {
    QQmlComponent component(&engine);
    // Each `arg` fills the lowest marker left, so the order of the calls matters. The second case
    // becomes `fill: 0.53; levelText: "53"; isDeviceCharging: true`.
    component.setData(QStringLiteral("import Tallyvane\nPillBatteryIndicator { fill: %1; levelText: \"%2\"; "
                                     "isDeviceCharging: %3 }\n")
                          .arg(GetParam().fill)
                          .arg(GetParam().levelText)
                          .arg(GetParam().charging ? "true" : "false")
                          .toUtf8(),
                      QUrl());
    // Created without a parent, so the pointer owns the pill and its child items go with it.
    std::unique_ptr<QObject> made(component.create());
    ASSERT_TRUE(made) << component.errorString().toStdString();
    auto* pill = qobject_cast<QQuickItem*>(made.get());
    EXPECT_EQ(pill->width(), 55);
    EXPECT_EQ(pill->height(), 20);
    auto* fill = pill->findChild<QQuickItem*>("batteryFill");
    ASSERT_TRUE(fill);
    EXPECT_DOUBLE_EQ(fill->width(), GetParam().fillWidth);
    auto* bolt = pill->findChild<QQuickItem*>("chargingBolt");
    ASSERT_TRUE(bolt);
    EXPECT_EQ(bolt->isVisible(), GetParam().charging);
    // The bolt is left out so that a charging pill at "53" counts two texts and not a third for
    // its symbol.
    EXPECT_EQ(countTexts(pill, bolt), GetParam().digits) << "one text per character";
}

// Covers both ends of the fill and a value between them, with zero to three digits. The empty text
// must draw no digit at all.
INSTANTIATE_TEST_SUITE_P(Readings, PillBatteryIndicatorTest,
                         ::testing::Values(PillCase{"Unknown", 0.0, "", false, 0.0, 0},
                                           PillCase{"ChargingAtFiftyThree", 0.53, "53", true, 55 * 0.53, 2},
                                           PillCase{"Full", 1.0, "100", false, 55.0, 3}),
                         [](const ::testing::TestParamInfo<PillCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::ui
