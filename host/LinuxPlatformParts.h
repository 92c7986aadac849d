#pragma once
// The Linux pieces the core asks the host for: netlink reachability, the CUPS receipt printer, Apertium
// translation, CLD2 language recognition, desktop notifications over D-Bus, the POSIX locale, the local
// remote-configuration file, no push tokens, xdg-open for web links, the battery from UPower (or the kernel's
// files), the camera's device files, the desktop's notification service, haptics that only log, and the XDG
// data folder.

#include "core/di/CompositionRoot.h"
#include "core/entry/HostParts.h"

namespace tallyvane::host {

// The composition root's makers.
di::CompositionRoot::PlatformParts linuxPlatformParts();
// Everything the core takes from the host, the root's makers included.
entry::HostParts linuxHostParts();

}  // namespace tallyvane::host
