#pragma once
// The seam to the desktop's own settings pages (on Linux: platform/linux/DesktopSettingsPages). Called on the
// UI thread.

namespace tallyvane::platform {

// The pages the screens send the user to.
enum class DesktopSettingsPage { Language, Notifications, Network };

class IDesktopSettings {
public:
    virtual ~IDesktopSettings() = default;
    // Whether this desktop has the page and the means to open it.
    virtual bool hasPage(DesktopSettingsPage page) const = 0;
    // Opens the page; one the desktop does not have opens nothing. The outcome is not reported.
    virtual void openPage(DesktopSettingsPage page) = 0;
};

}  // namespace tallyvane::platform
