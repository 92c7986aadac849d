#pragma once
// The desktop's own settings pages on Linux: GNOME's Settings (gnome-control-center PANEL) and KDE's System
// Settings (systemsettings MODULE), told apart by the session's XDG_CURRENT_DESKTOP. A page counts only while
// its program can be found; every other desktop has none here, and its screens say what to do instead. The
// program is started with a fixed panel name from the table below, never with outside input. Safe from any
// thread.

#include "core/platform/IDesktopSettings.h"
#include "core/utility/Awaitable.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyvane::platform::linux {

struct DesktopSettingsPagesOptions {
    // The session's desktops, as XDG_CURRENT_DESKTOP lists them ("ubuntu:GNOME"); absent: read from the
    // environment when the pages are made.
    std::optional<std::string> currentDesktop;
};

class DesktopSettingsPages final : public platform::IDesktopSettings {
public:
    using Options = DesktopSettingsPagesOptions;

    // The command line that opens `page` on `currentDesktop`, program first; none for a page or a desktop
    // without one. Whether the program is installed is not asked here.
    static std::optional<std::vector<std::string>> commandFor(const std::string& currentDesktop,
                                                              DesktopSettingsPage page);

    explicit DesktopSettingsPages(utility::Executor io, Options options = {});

    bool hasPage(DesktopSettingsPage page) const override;
    // A program that cannot be started is logged.
    void openPage(DesktopSettingsPage page) override;

private:
    utility::Executor m_io;
    std::string m_currentDesktop;
};

}  // namespace tallyvane::platform::linux
