// The Qt Quick Test runner of the dialogs: the Tallyvane module as the app registers it (the real string
// tables and theme, the dialogs' own types), with a navigation that records what it is asked to do.

#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "ui/bridge/StringsBridge.h"
#include "ui/bridge/Theme.h"
#include "ui/dialogs/DialogRules.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/FontFiles.h"
#include "ui/shell/QmlTypes.h"

#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QtQml>
#include <QtQuickTest>

#include <memory>

namespace {

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        tallyvane::ui::AppShell::prepareProcess();
        tallyvane::ui::useScalableFontFilesOnly();
        m_resources = std::make_unique<tallyvane::resources::Resources>(
            tallyvane::resources::locateResourceRoot(), "en_US.UTF-8");
        m_strings = std::make_unique<tallyvane::ui::StringsBridge>(*m_resources);
        m_theme.reset(tallyvane::ui::makeTheme());
        qmlRegisterSingletonInstance("Tallyvane.Texts", 1, 0, "StringTables", m_strings.get());
        qmlRegisterSingletonInstance("Tallyvane", 1, 0, "Theme", m_theme.get());
        qmlRegisterSingletonType(QUrl("qrc:/dialogs_test/NavigationRecorder.qml"), "Tallyvane", 1, 0,
                                 "Navigation");
        tallyvane::ui::registerQmlTypes();
        tallyvane::ui::registerDialogTypes();
    }

private:
    std::unique_ptr<tallyvane::resources::Resources> m_resources;
    std::unique_ptr<tallyvane::ui::StringsBridge> m_strings;
    std::unique_ptr<QQmlPropertyMap> m_theme;
};

}  // namespace

QUICK_TEST_MAIN_WITH_SETUP(dialogs, Setup)

#include "DialogsQuickTest.moc"
