#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "tests/ui/GuiApp.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QResource>
#include <QStringList>

// The resource holding the text of the QML files of the module Tallyvane, under the name Qt's build gives it.
// Declared here, at global scope, because a declaration inside our namespace would name another function.
int qInitResources_tallyvane_ui_raw_qml_0();
int qCleanupResources_tallyvane_ui_raw_qml_0();

namespace tallyvane::ui {
namespace {

// Every QML file of the shell, the screens, the components and the dialogs, as the resources serve it.
QStringList uiQmlUrls() {
    QStringList urls;
    for (const QString& folder : {QStringLiteral("shell"), QStringLiteral("screens"),
                                  QStringLiteral("components"), QStringLiteral("dialogs")}) {
        const QDir dir(QStringLiteral(":/qt/qml/Tallyvane/") + folder);
        for (const QString& file : dir.entryList({QStringLiteral("*.qml")}, QDir::Files))
            urls.append(QStringLiteral("qrc:/qt/qml/Tallyvane/%1/%2").arg(folder, file));
    }
    return urls;
}

// Puts the stand-in that is not QML in place of the UI's QML text while it lives; the file names stay, so a
// file still finds the types of its own folder.
class QmlTextReplaced {
public:
    QmlTextReplaced() {
        qCleanupResources_tallyvane_ui_raw_qml_0();
        m_registered = QResource::registerResource(QStringLiteral(TALLYVANE_QML_STAND_INS));
    }
    ~QmlTextReplaced() {
        if (m_registered) QResource::unregisterResource(QStringLiteral(TALLYVANE_QML_STAND_INS));
        qInitResources_tallyvane_ui_raw_qml_0();
    }
    QmlTextReplaced(const QmlTextReplaced&) = delete;
    QmlTextReplaced& operator=(const QmlTextReplaced&) = delete;
    bool registered() const { return m_registered; }

private:
    bool m_registered = false;
};

QByteArray resourceText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program carries each file compiled: with its text replaced by something that is not QML, every file
// still loads, from its compiled unit, so a start neither parses nor compiles QML of ours. A file left out of
// the compiled set, or a unit the engine turns down (built by another Qt), would fall back to the text and
// fail here.
TEST(CompiledQmlTest, EveryUiFileLoadsFromItsCompiledUnitNotItsText) {
    guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    AppShell shell{navigator, resources};
    const QStringList urls = uiQmlUrls();
    ASSERT_TRUE(urls.contains(QStringLiteral("qrc:/qt/qml/Tallyvane/shell/AppShell.qml")));

    const QmlTextReplaced textReplaced;
    ASSERT_TRUE(textReplaced.registered());
    ASSERT_EQ(resourceText(QStringLiteral(":/qt/qml/Tallyvane/shell/AppShell.qml")),
              "This text is not QML.\n");
    QQmlEngine engine;
    AppShell::prepareEngine(engine);
    for (const QString& url : urls) {
        QQmlComponent component(&engine, QUrl(url));
        EXPECT_TRUE(component.isReady())
            << url.toStdString() << ": " << component.errorString().toStdString();
    }
}

}  // namespace
}  // namespace tallyvane::ui
