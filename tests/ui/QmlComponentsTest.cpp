#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "tests/ui/GuiApp.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>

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

}  // namespace
}  // namespace tallyvane::ui
