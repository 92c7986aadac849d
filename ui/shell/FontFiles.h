#pragma once

#include <thread>

namespace tallyvane::ui {

// Makes the process's font configuration leave out the font files it never needs: the web copies
// (WOFF, WOFF2) that some packages install beside the TrueType file of the same font, and Type 1 fonts.
// Without it the icon font may be opened from its WOFF2 copy, unpacked on every start, and every font
// match scores the whole set. Call before the first font is used; only the first call of a process does
// anything. A failure leaves the system's own configuration in place.
void useScalableFontFilesOnly();

// Reads the font configuration (useScalableFontFilesOnly), then Qt's list of the fonts it allows, on a thread
// of its own, so the reading overlaps the rest of the process's start; joined when the returned thread goes.
// Start it once the application object exists and the process has made its last change to its environment
// (fontconfig reads it). Qt's font list is guarded by Qt's own lock, and the shell waits for the
// configuration before its first page.
std::jthread readFontsInBackground();

}  // namespace tallyvane::ui
