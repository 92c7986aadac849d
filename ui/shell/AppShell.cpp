#include "ui/shell/AppShell.h"

#include "core/printing_text/TimeText.h"
#include "core/resources/Resources.h"
#include "core/utility/ProgramModule.h"
#include "core/views/root/RootModel.h"
#include "ui/bridge/FrameAdapter.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/PermissionFlows.h"
#include "ui/bridge/QrScannerParts.h"
#include "ui/bridge/StringsBridge.h"
#include "ui/bridge/Theme.h"
#include "ui/bridge/ViewModelAdapter.h"
#include "ui/dialogs/DialogRules.h"
#include "ui/shell/FontFiles.h"
#include "ui/shell/NavigationHost.h"
#include "ui/shell/QmlTypes.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlPropertyMap>
#include <QtQml>

#include <filesystem>

namespace tallyvane::ui {

namespace {

// The types go first: the engine starts reading Qt Quick on its loading thread as soon as it exists
// (QuickImports), and a type registered meanwhile would wait for that thread to let go of the type registry.
std::unique_ptr<QQmlApplicationEngine> preparedEngine() {
    qmlRegisterUncreatableType<ViewModelAdapter>("Tallyvane", 1, 0, "ViewModelAdapter",
                                                 "The navigator hands adapters to the screens");
    registerQmlTypes();
    registerDialogTypes();
    registerQrScannerTypes();
    auto engine = std::make_unique<QQmlApplicationEngine>();
    AppShell::prepareEngine(*engine);
    return engine;
}

}  // namespace

void AppShell::prepareProcess() {
    // Named in the environment rather than through the Controls library's QQuickStyle, so the process does
    // not load that library (and its templates) before a page made of controls needs it.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    // The window is no Material control that could carry the theme: the style reads it from here when the
    // first page made of controls loads it.
    qputenv("QT_QUICK_CONTROLS_MATERIAL_THEME", "Light");
}

void AppShell::prepareEngine(QQmlEngine& engine) {
    // After Qt's own folders, so the imports of Qt's modules, which every file has, look in no folder of
    // ours.
    QStringList paths = engine.importPathList();
    for (const std::filesystem::path& folder : utility::programModuleFolders()) {
        const QString path = QString::fromStdString(folder.string());
        if (!paths.contains(path)) paths.append(path);
    }
    engine.setImportPathList(paths);
}

std::vector<QFont> AppShell::firstPageFonts() {
    struct Face {
        const char* family;  // null: the application's font
        int pixelSize;
        QFont::Weight weight;
    };
    // The type scale of components/MaterialDefaults.qml (titleLarge, headlineMedium, bodyLarge, labelLarge in
    // a button) and the icon font of components/Icons.qml, at the onboarding's rocket and at the bar's icons.
    static constexpr Face kFaces[] = {
        {nullptr, 22, QFont::Normal},          {nullptr, 28, QFont::Normal},
        {nullptr, 16, QFont::Normal},          {nullptr, 14, QFont::Medium},
        {"Material Icons", 80, QFont::Normal}, {"Material Icons", 24, QFont::Normal},
    };
    std::vector<QFont> fonts;
    for (const Face& face : kFaces) {
        QFont font = QGuiApplication::font();
        if (face.family) font.setFamilies({QString::fromLatin1(face.family)});
        font.setPixelSize(face.pixelSize);
        font.setWeight(face.weight);
        fonts.push_back(font);
    }
    return fonts;
}

AppShell::AppShell(views::Navigator& navigator, resources::Resources& resources,
                   std::shared_ptr<views::frame::FrameViewModel> frame, views::root::RootModel* root)
    : m_timeZones([] { printing_text::readTimeZoneDatabase(); }),
      m_engine(preparedEngine()),
      m_quickImports(std::make_unique<QQmlComponent>(
          m_engine.get(), QUrl("qrc:/tallyvane/shell/QuickImports.qml"), QQmlComponent::Asynchronous)),
      m_strings(std::make_unique<StringsBridge>(resources)),
      m_theme(makeTheme()),
      m_navigation(std::make_unique<NavigationHost>(navigator)),
      m_frame(std::make_unique<FrameAdapter>(std::move(frame))),
      m_permissionFlows(std::make_unique<PermissionFlows>()) {
    // Until the engine's loading thread has read Qt Quick it holds the type registry the registrations below
    // need: meanwhile the fonts of the start page are loaded here, which the page would otherwise do itself,
    // once the font configuration is read (when the process reads it on a thread of its own, this waits).
    useScalableFontFilesOnly();
    for (const QFont& font : firstPageFonts()) (void)QFontMetricsF(font).height();
    qmlRegisterSingletonInstance("Tallyvane.Texts", 1, 0, "StringTables", m_strings.get());
    qmlRegisterSingletonInstance("Tallyvane", 1, 0, "Theme", m_theme.get());
    qmlRegisterSingletonInstance("Tallyvane", 1, 0, "Navigation", m_navigation.get());
    qmlRegisterSingletonInstance("Tallyvane", 1, 0, "Frame", m_frame.get());
    qmlRegisterSingletonInstance("Tallyvane", 1, 0, "PermissionFlows", m_permissionFlows.get());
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

AppShell::~AppShell() {
    m_tabsSubscription.reset();
    m_quickImports.reset();
    m_engine.reset();
}

bool AppShell::load() {
    m_engine->load(QUrl("qrc:/tallyvane/shell/AppShell.qml"));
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
