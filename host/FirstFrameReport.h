#pragma once
// A start-up measuring aid: with TALLYVANE_QUIT_AFTER_FIRST_FRAME=1 the program prints one line when its
// window has shown its first frame ("First frame: N KiB resident, M threads") and leaves its event loop. The
// start-up benchmark and its floor program read that line.

#include <QQuickWindow>

#include <string>

namespace tallyvane::host {

// True when the setting asks for the quit after the first frame.
bool quitsAfterFirstFrame();

// The line printed on the first frame, from /proc/self/status.
std::string firstFrameLine();

// Prints the line on `window`'s first frame and quits the application's event loop.
void quitAfterFirstFrame(QQuickWindow& window);

}  // namespace tallyvane::host
