#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/ui/GuiApp.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace tallyvane::ui {
namespace {

// Every component and dialog compiles against the module's types and singletons, and is a type of the
// module under its file name.
TEST(QmlComponentsTest, EveryComponentAndDialogCompilesAndIsAModuleType) {
    guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    AppShell shell{navigator, resources};
    QQmlEngine engine;
    AppShell::prepareEngine(engine);
    int seen = 0;
    for (const QString& folder : {QStringLiteral("components"), QStringLiteral("dialogs")}) {
        const QDir dir(QStringLiteral(":/qt/qml/Tallyvane/") + folder);
        for (const QString& file : dir.entryList({QStringLiteral("*.qml")}, QDir::Files)) {
            ++seen;
            QQmlComponent byFile(&engine,
                                 QUrl(QStringLiteral("qrc:/qt/qml/Tallyvane/%1/%2").arg(folder, file)));
            EXPECT_TRUE(byFile.isReady()) << file.toStdString() << ": " << byFile.errorString().toStdString();
            const QString name = file.chopped(4);
            QFile source(dir.filePath(file));
            ASSERT_TRUE(source.open(QIODevice::ReadOnly));
            const bool singleton = source.readLine().startsWith("pragma Singleton");
            QQmlComponent byName(&engine);
            byName.setData(
                (singleton
                     ? QStringLiteral("import QtQuick\nimport Tallyvane\nItem { property var probe: %1 }\n")
                     : QStringLiteral("import Tallyvane\n%1 {}\n"))
                    .arg(name)
                    .toUtf8(),
                QUrl());
            EXPECT_TRUE(byName.isReady()) << name.toStdString() << ": " << byName.errorString().toStdString();
        }
    }
    EXPECT_GT(seen, 0);
}

// Controls side by side, each focused in turn by Tab: the ring is drawn in the primary colour just outside
// the shape it marks (the button, the icon button's round layer, the switch's track), uncut.
TEST(QmlComponentsTest, TheKeyboardsFocusIsDrawnAsARingOutsideTheControl) {
    guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    AppShell shell{navigator, resources};
    fixtures::RenderCheck render({480, 200});
    ASSERT_TRUE(render.loadText(R"(
import QtQuick
import Tallyvane

Rectangle {
    color: "white"

    Row {
        x: 20
        y: 40
        spacing: 24

        FilledButton { objectName: "filled"; text: "Send" }
        OutlinedButton { objectName: "outlined"; text: "Later" }
        IconButton { objectName: "icon"; glyph: Icons.edit }
        StateSwitch { objectName: "switch" }
    }
}
)"));
    const QColor primary("#6750A4");
    for (const QString name : {"filled", "outlined", "icon", "switch"}) {
        QQuickItem* control = render.find(name);
        ASSERT_NE(control, nullptr);
        control->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(render.check(("focus-ring-" + name).toStdString(), {}));
        const QImage picture = render.window().grabWindow();
        const qreal scale = picture.width() / render.window().width();
        QQuickItem* ring = nullptr;
        for (QQuickItem* item : control->findChildren<QQuickItem*>("focusRing"))
            if (item->isVisible()) ring = item;
        ASSERT_NE(ring, nullptr) << name.toStdString();
        // The middle of the ring's left edge, one pixel into its 2 dp line, lies outside the shape.
        const QPointF edge = ring->mapToScene(QPointF(1, ring->height() / 2));
        EXPECT_LT(edge.x(), ring->parentItem()->mapToScene(QPointF(0, 0)).x()) << name.toStdString();
        EXPECT_EQ(picture.pixelColor((edge * scale).toPoint()), primary) << name.toStdString();
    }
}

}  // namespace
}  // namespace tallyvane::ui
