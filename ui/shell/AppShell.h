#pragma once
// The Qt Quick app: the window with the navigator's pages, the bottom tabs and the QML
// singletons (`Strings`, `Theme`, `Navigation`, `Frame`, `PermissionFlows`). Build and use on the GUI
// thread, after the application object.

#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <memory>

class QQmlPropertyMap;

namespace tallyvane::resources {
class Resources;
}
namespace tallyvane::views {
class Navigator;
}
namespace tallyvane::views::frame {
class FrameViewModel;
}
namespace tallyvane::views::root {
class RootModel;
}

namespace tallyvane::ui {

class FrameAdapter;
class NavigationHost;
class PermissionFlows;
class StringsBridge;

class AppShell {
public:
    // Call before the application object is created: the Material style (its light theme), the software
    // renderer's defaults and the JavaScript engine's compile threshold apply to every window and engine. The
    // shell itself makes the fonts come from their plain scalable files (useScalableFontFilesOnly) before its
    // first page; a process that shows QML without a shell calls that itself.
    static void prepareProcess();
    // Lets an engine find the app's QML modules: Tallyvane in the resources, and the modules the program
    // keeps as plugins of their own (Tallyvane.Camera, the QR scanner's camera) in its QML folder. The
    // shell's engine is prepared so; a test or benchmark that loads the app's QML in an engine of its own
    // calls this.
    static void prepareEngine(QQmlEngine& engine);

    // `frame` is the process's frame view model; without one the frame shows its defaults. `root` gives the
    // bottom tabs (it must outlive the shell); without it the bar shows none.
    AppShell(views::Navigator& navigator, resources::Resources& resources,
             std::shared_ptr<views::frame::FrameViewModel> frame = nullptr,
             views::root::RootModel* root = nullptr);
    ~AppShell();
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    // Loads and shows the window; false when the QML could not be loaded (the engine has logged why).
    bool load();
    QQuickWindow* window() const;
    // The engine the app's QML runs in, with the singletons and types above: a window that shows one screen
    // on its own (a benchmark, a preview) draws it in this engine rather than starting one of its own.
    QQmlEngine& engine() { return *m_engine; }
    NavigationHost& navigation() { return *m_navigation; }
    // Makes no flow until it is given the platform's permission queries (before load()).
    PermissionFlows& permissionFlows() { return *m_permissionFlows; }

private:
    // Hands the singletons below to the module's types (HandedOver.h), then makes the engine.
    std::unique_ptr<QQmlApplicationEngine> registeredEngine();

    std::unique_ptr<StringsBridge> m_strings;
    std::unique_ptr<QQmlPropertyMap> m_theme;
    std::unique_ptr<NavigationHost> m_navigation;
    std::unique_ptr<FrameAdapter> m_frame;
    std::unique_ptr<PermissionFlows> m_permissionFlows;
    // After the singletons, which its bindings read: it goes first.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::shared_ptr<void> m_tabsSubscription;
};

}  // namespace tallyvane::ui
