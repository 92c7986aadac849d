#pragma once
// The Linux pieces the composition root asks for: netlink reachability, the CUPS receipt printer, Apertium
// translation, CLD2 language recognition, desktop notifications over D-Bus, the POSIX locale and
// xdg-open for web links.

#include "core/di/CompositionRoot.h"

namespace tallyvane::entry {

di::CompositionRoot::PlatformParts linuxPlatformParts();

}  // namespace tallyvane::entry
