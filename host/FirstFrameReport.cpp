/*
 * Builds a one-line memory and thread report from the kernel's text about this process, and ties
 * its printing to the window's first presented frame.
 */
#include "host/FirstFrameReport.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace tallyvane::host {

namespace {

// The number after `field` in /proc/self/status ("VmRSS:  51234 kB"), or -1.
long statusField(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + field.size(), nullptr, 10);
    // Also reached when the file cannot be opened, since the first getline then fails.
    return -1;
}

}  // namespace

bool quitsAfterFirstFrame() {
    const char* value = std::getenv("TALLYVANE_QUIT_AFTER_FIRST_FRAME");
    // Exactly "1" counts; unset, empty or "true" all mean no.
    return value && std::string_view(value) == "1";
}

std::string firstFrameLine() {
    return "First frame: " + std::to_string(statusField("VmRSS:")) + " KiB resident, " +
           std::to_string(statusField("Threads:")) + " threads";
}

void quitAfterFirstFrame(QQuickWindow& window) {
    // The window as context runs the lambda on its own thread, though the signal may come from the
    // render thread.
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [] {
            std::printf("%s\n", firstFrameLine().c_str());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        },
        Qt::SingleShotConnection);
}

}  // namespace tallyvane::host
