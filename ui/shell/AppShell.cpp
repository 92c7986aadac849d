#include "ui/shell/AppShell.h"

#include "core/resources/Resources.h"
#include "core/views/root/RootModel.h"
#include "ui/bridge/FrameAdapter.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/PermissionFlows.h"
#include "ui/bridge/StringsBridge.h"
#include "ui/bridge/Theme.h"
#include "ui/dialogs/TapGuard.h"
#include "ui/shell/FontFiles.h"
#include "ui/shell/NavigationHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlPropertyMap>
#include <QtQml>

#include <vector>

namespace tallyvane::ui {

namespace {

// The app's window, the pages' frame.
const char* const kShellPage = "qrc:/qt/qml/Tallyvane/shell/AppShell.qml";

}  // namespace

void AppShell::prepareProcess() {
    // The controls' style and its theme, for every engine of the process: the window is no Material control
    // that could carry the theme itself.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    qputenv("QT_QUICK_CONTROLS_MATERIAL_THEME", "Light");
    // The JavaScript engine compiles a function to machine code on its third call. A page's first frame
    // runs each binding of a list's delegate once per row it shows, so that compiled about a hundred small
    // functions of the prints tab that then ran a handful of times, which cost more than interpreting them
    // (docs/architecture.md has the figure). A function that keeps running is still compiled, on its
    // twentieth call.
    if (!qEnvironmentVariableIsSet("QV4_JIT_CALL_THRESHOLD")) qputenv("QV4_JIT_CALL_THRESHOLD", "20");
}

void AppShell::prepareEngine(QQmlEngine& engine) {
    // The module Tallyvane lies in the program's resources under qrc:/qt/qml, where Qt 6.4 does not look by
    // itself.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The modules with plugins of their own (Tallyvane.Camera): after Qt's own folders, so the imports of
    // Qt's modules, which every file has, look in no folder of ours. Installed beside the program's lib
    // folder; in a build tree, in the build's QML folder.
    QStringList paths = engine.importPathList();
    for (const QString& path :
         {QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/tallyvane/qml")),
          QStringLiteral(TALLYVANE_QML_BUILD_DIR)}) {
        if (!paths.contains(path)) paths.append(path);
    }
    engine.setImportPathList(paths);
}

AppShell::AppShell(views::Navigator& navigator, resources::Resources& resources,
                   std::shared_ptr<views::frame::FrameViewModel> frame, views::root::RootModel* root)
    : m_strings(std::make_unique<StringsBridge>(resources)),
      m_theme(makeTheme()),
      m_navigation(std::make_unique<NavigationHost>(navigator)),
      m_frame(std::make_unique<FrameAdapter>(std::move(frame))),
      m_permissionFlows(std::make_unique<PermissionFlows>()),
      m_engine(registeredEngine()) {
    useScalableFontFilesOnly();
    m_navigation->setAlertArchive(QString::fromStdString(
        (resources.root() /
         "composeResources/velmorauserapp.composeapp.generated.resources/files/alert.lottie")
            .string()));
    if (root) {
        using Tabs = std::vector<views::root::TabBarItem>;
        m_navigation->setTabItems(root->tabs().value());
        QPointer<NavigationHost> navigation(m_navigation.get());
        m_tabsSubscription = std::make_shared<utility::ObservableValue<Tabs>::Subscription>(
            root->tabs().subscribe(guiExecutor(), [navigation](const Tabs& tabs) {
                if (navigation) navigation->setTabItems(tabs);
            }));
    }
}

std::unique_ptr<QQmlApplicationEngine> AppShell::registeredEngine() {
    handedOver<QQmlPropertyMap>() = m_theme.get();
    handedOver<StringsBridge>() = m_strings.get();
    handedOver<NavigationHost>() = m_navigation.get();
    handedOver<FrameAdapter>() = m_frame.get();
    handedOver<PermissionFlows>() = m_permissionFlows.get();
    // Made now, not at the first dialog: the tap that opens a dialog must have been seen.
    (void)TapGuard::instance();
    auto engine = std::make_unique<QQmlApplicationEngine>();
    prepareEngine(*engine);
    return engine;
}

AppShell::~AppShell() {
    m_tabsSubscription.reset();
    m_engine.reset();
}

bool AppShell::load() {
    m_engine->load(QUrl(kShellPage));
    QQuickWindow* shown = window();
    if (!shown) return false;
    m_navigation->attachWindow(shown);
    return true;
}

QQuickWindow* AppShell::window() const {
    const auto roots = m_engine->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

}  // namespace tallyvane::ui
