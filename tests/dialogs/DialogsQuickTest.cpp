// The Qt Quick Test runner of the dialogs: the Tallyvane module as the app has it (the real string tables,
// theme and navigation host, the dialogs' own types), with a probe of what the dialogs asked the navigation.

#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "core/views/Routes.h"
#include "ui/bridge/StringsBridge.h"
#include "ui/bridge/Theme.h"
#include "ui/dialogs/TapGuard.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/FontFiles.h"
#include "ui/shell/NavigationHost.h"

#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QStringList>
#include <QtQml>
#include <QtQuickTest>

#include <chrono>
#include <memory>
#include <string>
#include <variant>

namespace {

using namespace std::chrono_literals;

// What the dialogs asked of the navigation since the last clear(), read from the navigator the host moves:
// `calls` holds one "back" per entry popped and "openQuickItemsEditor" when that editor is on top. clear()
// gives the navigator a stack deep enough for every back step of a test.
class NavigationProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls)

public:
    explicit NavigationProbe(tallyvane::views::Navigator& navigator) : m_navigator(navigator) {}

    Q_INVOKABLE void clear() {
        while (m_navigator.tryPopBackStack(false)) {
        }
        for (int i = 0; i < 8; ++i)
            m_navigator.navigateToScreen(tallyvane::views::PendingTaskView{std::to_string(i)});
        m_depth = m_navigator.backStack().value().size();
    }

    QStringList calls() const {
        const auto& stack = m_navigator.backStack().value();
        QStringList calls;
        for (std::size_t depth = stack.size(); depth < m_depth; ++depth) calls << QStringLiteral("back");
        if (!stack.empty() &&
            std::holds_alternative<tallyvane::views::EditPickupDeliverQuickItemsView>(stack.back().route))
            calls << QStringLiteral("openQuickItemsEditor");
        return calls;
    }

private:
    tallyvane::views::Navigator& m_navigator;
    std::size_t m_depth = 0;
};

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
        tallyvane::ui::handedOver<tallyvane::ui::StringsBridge>() = m_strings.get();
        tallyvane::ui::handedOver<QQmlPropertyMap>() = m_theme.get();
        // A clock a second later at every reading, so no back step falls within the previous one's debounce.
        m_navigator = std::make_unique<tallyvane::views::Navigator>(
            tallyvane::views::Navigator::ViewModelFactory{}, nullptr,
            [this] { return m_now += std::chrono::nanoseconds(1s); });
        m_navigation = std::make_unique<tallyvane::ui::NavigationHost>(*m_navigator);
        tallyvane::ui::handedOver<tallyvane::ui::NavigationHost>() = m_navigation.get();
        m_probe = std::make_unique<NavigationProbe>(*m_navigator);
        qmlRegisterSingletonInstance("Tallyvane.Testing", 1, 0, "NavigationProbe", m_probe.get());
        (void)tallyvane::ui::TapGuard::instance();
    }
    void qmlEngineAvailable(QQmlEngine* engine) { tallyvane::ui::AppShell::prepareEngine(*engine); }

private:
    std::unique_ptr<tallyvane::resources::Resources> m_resources;
    std::unique_ptr<tallyvane::ui::StringsBridge> m_strings;
    std::unique_ptr<QQmlPropertyMap> m_theme;
    std::chrono::nanoseconds m_now{0};
    std::unique_ptr<tallyvane::views::Navigator> m_navigator;
    std::unique_ptr<tallyvane::ui::NavigationHost> m_navigation;
    std::unique_ptr<NavigationProbe> m_probe;
};

}  // namespace

QUICK_TEST_MAIN_WITH_SETUP(dialogs, Setup)

#include "DialogsQuickTest.moc"
