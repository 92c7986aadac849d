#pragma once

namespace tallyvane::ui {

// Makes the process's font configuration leave out the font files it never needs: the web copies
// (WOFF, WOFF2) that some packages install beside the TrueType file of the same font, and Type 1 fonts.
// Without it the icon font may be opened from its WOFF2 copy, unpacked on every start, and every font
// match scores the whole set. Call before the first font is used; only the first call of a process does
// anything. A failure leaves the system's own configuration in place.
void useScalableFontFilesOnly();

}  // namespace tallyvane::ui
