#pragma once
// The opening actions of the screens: the app's settings page and web links. Plain calls on the UI thread;
// no state. Only http and https links are ever handed to the desktop.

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
    };

    ButtonActions(IUrlOpener& opener, Options options);

    void openAppSettings();
    void openAppLanguageSettings();
    void openLink(const std::string& link);
    void openVPNSettings();

private:
    IUrlOpener& m_opener;
    Options m_options;
};

// The web base address followed by `path` ("/downloads"), without a doubled slash.
std::string webLink(std::string_view webBaseAddress, std::string_view path);

// True when link is an absolute http or https URL with a host and nothing that needs escaping.
bool isOpenableWebLink(std::string_view link);

}  // namespace tallyvane::platform
