#pragma once
// The width the layouts size themselves to: the window's width in logical pixels (the density-independent
// unit), as a whole number. Desktop windows are resized, so callers ask again whenever the width changes.

namespace tallyvane::platform {

// Cut toward zero; a value that is not a number gives 0, values beyond the 32-bit range the nearest limit.
int getScreenWidthDp(double windowWidth);

}  // namespace tallyvane::platform
