#pragma once
// The Qt Quick app: the window with the navigator's pages, the bottom tabs and the QML
// singletons (`Strings`, `Theme`, `Navigation`, `Frame`, `PermissionFlows`). Build and use on the GUI
// thread, after the application object.

#include <QFont>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>

#include <memory>
#include <thread>
#include <vector>

class QQmlComponent;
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

    // A face of the type scale: a family (null: the application's font) at a pixel size and weight.
    struct Face {
        const char* family = nullptr;
        int pixelSize = 0;
        QFont::Weight weight = QFont::Normal;
        QFont font() const;
    };
    // What a process shows first: the QML file the shell has its engine read on the engine's loading thread
    // while the shell is built (the process's own load of that file then finds it read, or part read), and
    // the faces of the file's texts, whose font engines the shell loads meanwhile, so the first layout finds
    // them.
    struct FirstPage {
        QUrl file;
        std::vector<Face> faces;
    };
    // The app's: the window (shell/AppShell.qml) with the onboarding in its frame.
    static FirstPage startPage();

    // `frame` is the process's frame view model; without one the frame shows its defaults. `root` gives the
    // bottom tabs (it must outlive the shell); without it the bar shows none. `firstPage` is what the process
    // shows first, the app's start page unless the process shows another (a benchmark of one screen).
    AppShell(views::Navigator& navigator, resources::Resources& resources,
             std::shared_ptr<views::frame::FrameViewModel> frame = nullptr,
             views::root::RootModel* root = nullptr, FirstPage firstPage = startPage());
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
    // Hands the singletons below to the module's types (HandedOver.h), then makes the engine, whose
    // loading thread reads the first page from then on.
    std::unique_ptr<QQmlApplicationEngine> registeredEngine();

    // Reads the time-zone database while the shell is built, so a screen's first time text does not wait for
    // it; joined when the shell goes, well before the process's statics.
    std::jthread m_timeZones;
    std::unique_ptr<StringsBridge> m_strings;
    std::unique_ptr<QQmlPropertyMap> m_theme;
    std::unique_ptr<NavigationHost> m_navigation;
    std::unique_ptr<FrameAdapter> m_frame;
    std::unique_ptr<PermissionFlows> m_permissionFlows;
    // After the singletons, which its bindings read: it goes first.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // The first page, read on the engine's loading thread while the rest of the shell is built; kept so the
    // engine keeps what it read until the process loads the file itself.
    std::unique_ptr<QQmlComponent> m_firstPage;
    std::shared_ptr<void> m_tabsSubscription;
};

}  // namespace tallyvane::ui
