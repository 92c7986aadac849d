#pragma once
// The one application object of a UI test process, on the offscreen platform, and a way to run Qt's loop
// until something has happened.

#include "ui/shell/AppShell.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <functional>

namespace tallyvane::ui {

inline QGuiApplication& guiApp() {
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        AppShell::prepareProcess();
        static int argc = 1;
        static char name[] = "tallyvane_ui_tests";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

// Runs Qt's loop until `done` holds, waiting for each next event (a delivery, an animation's tick); a
// bounded number of rounds, not a time.
inline bool processUntil(const std::function<bool()>& done, int rounds = 10000) {
    for (int i = 0; i < rounds && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

}  // namespace tallyvane::ui
