/*
 * Maps the current desktop and a page to a settings program with a panel argument, and launches it
 * detached. The desktop list is taken once, at construction, from the options or
 * XDG_CURRENT_DESKTOP. hasPage and openPage both go through commandFor, but only hasPage looks for
 * the program on the path; openPage finds out from the launch itself and logs a failure instead of
 * throwing.
 */
#include "platform/linux/DesktopSettingsPages.h"

#include "core/utility/Log.h"
#include "platform/linux/DetachedLaunch.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tallyvane::platform::linux {

namespace {

using utility::Log;

struct DesktopPages {
    // One of the names XDG_CURRENT_DESKTOP lists.
    std::string_view desktop;
    std::string_view program;
    // The panel of each page, in the order of DesktopSettingsPage; empty: none.
    std::array<std::string_view, 3> panels;
};

constexpr std::array kDesktops{
    DesktopPages{"GNOME", "gnome-control-center", {"region", "notifications", "network"}},
    DesktopPages{
        "KDE", "systemsettings", {"kcm_regionandlang", "kcm_notifications", "kcm_networkmanagement"}},
};

// Compares whole entries of a colon-separated list, case included. For "ubuntu:GNOME" and "GNOME",
// "ubuntu" fails, its 6 characters and the colon are removed, and the remaining "GNOME" matches;
// "GNOME-Classic" alone would not.
bool lists(std::string_view desktops, std::string_view name) {
    while (!desktops.empty()) {
        const auto end = desktops.find(':');
        if (desktops.substr(0, end) == name) return true;
        if (end == std::string_view::npos) break;
        desktops.remove_prefix(end + 1);
    }
    return false;
}

std::string currentDesktopOf(const DesktopSettingsPagesOptions& options) {
    if (options.currentDesktop) return *options.currentDesktop;
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return desktop ? desktop : "";
}

}  // namespace

std::optional<std::vector<std::string>> DesktopSettingsPages::commandFor(const std::string& currentDesktop,
                                                                         DesktopSettingsPage page) {
    const auto index = static_cast<std::size_t>(page);
    // The table's order decides, not the list's: "KDE:GNOME" gets the GNOME program. The first
    // match is final, so a page it lacks is not sought under another desktop.
    for (const DesktopPages& pages : kDesktops) {
        if (!lists(currentDesktop, pages.desktop)) continue;
        if (index >= pages.panels.size() || pages.panels[index].empty()) return std::nullopt;
        return std::vector<std::string>{std::string(pages.program), std::string(pages.panels[index])};
    }
    return std::nullopt;
}

DesktopSettingsPages::DesktopSettingsPages(utility::Executor io, Options options)
    : m_io(std::move(io)), m_currentDesktop(currentDesktopOf(options)) {}

bool DesktopSettingsPages::hasPage(DesktopSettingsPage page) const {
    const auto command = commandFor(m_currentDesktop, page);
    return command && isProgramOnPath(command->front());
}

void DesktopSettingsPages::openPage(DesktopSettingsPage page) {
    const auto command = commandFor(m_currentDesktop, page);
    if (!command) {
        Log::e("This desktop has no such settings page");
        return;
    }
    // The first element is the program; what follows it, here the panel name, is passed as
    // arguments.
    const std::vector<std::string> arguments(command->begin() + 1, command->end());
    if (const int error = launchDetached(m_io, command->front(), arguments); error != 0)
        Log::e("Cannot start " + command->front() + " to open a settings page: " + std::strerror(error));
}

}  // namespace tallyvane::platform::linux
