#pragma once
// The opening actions of the screens: the app's settings page, the desktop's own settings pages and web
// links. Plain calls on the UI thread; no state. Only http and https links are ever handed to the desktop.
// Each canOpen query tells whether its control has anything to open, so a screen offers only those that do.

#include "core/platform/IDesktopSettings.h"
#include "core/platform/IUrlOpener.h"

#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::platform {

class ButtonActions {
public:
    static constexpr std::string_view kVpnSettingsLink =
        "App-prefs:General&path=ManagedConfigurationList/VPN";

    struct Options {
        // The desktop's page of this app's settings, if the desktop has one.
        std::optional<std::string> appSettingsUrl;
        // The desktop's own settings pages; none: it has none. Outlives the actions.
        IDesktopSettings* desktopSettings = nullptr;
    };

    ButtonActions(IUrlOpener& opener, Options options);

    void openAppSettings();
    // The desktop's language page, else the app's settings page.
    void openAppLanguageSettings();
    void openLink(const std::string& link);
    // The desktop's network page, else the VPN deep link through openLink.
    void openVPNSettings();
    // The desktop's notifications page, else the app's settings page.
    void openNotificationSettings();

    bool canOpenAppSettings() const;
    bool canOpenAppLanguageSettings() const;
    // An http or https link the desktop can hand to a browser.
    bool canOpenLink(const std::string& link) const;
    bool canOpenVPNSettings() const;
    bool canOpenNotificationSettings() const;

private:
    bool hasDesktopPage(DesktopSettingsPage page) const;

    IUrlOpener& m_opener;
    Options m_options;
};

// The web base address followed by `path` ("/downloads"), without a doubled slash.
std::string webLink(std::string_view webBaseAddress, std::string_view path);

// True when link is an absolute http or https URL with a host and nothing that needs escaping.
bool isOpenableWebLink(std::string_view link);

}  // namespace tallyvane::platform
