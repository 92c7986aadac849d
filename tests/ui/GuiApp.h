#pragma once
// The one application object of a UI test process, on the offscreen platform, and a way to run Qt's loop
// until something has happened.

#include "tests/fixtures/QtLoop.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/FontFiles.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <functional>

namespace tallyvane::ui {

inline QGuiApplication& guiApp() {
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // A test plays no sound: without a server named, the multimedia backend's sound library goes looking
        // for the machine's sound server, and on some machines what it leaves behind crashes the leak checker
        // at exit.
        qputenv("PULSE_SERVER", "unix:/nonexistent-tallyvane-test-sound-server");
        AppShell::prepareProcess();
        // Tests that show QML without a shell see the fonts the app sees.
        useScalableFontFilesOnly();
        static int argc = 1;
        static char name[] = "tallyvane_ui_tests";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

// Runs Qt's loop until `done` holds (see fixtures::processUntil).
inline bool processUntil(const std::function<bool()>& done, int rounds = 10000) {
    return fixtures::processUntil(done, rounds);
}

}  // namespace tallyvane::ui
