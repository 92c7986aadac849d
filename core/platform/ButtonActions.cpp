#include "core/platform/ButtonActions.h"

#include "core/http/CurlCalls.h"
#include "core/utility/Log.h"

namespace tallyvane::platform {

using utility::Log;

bool isOpenableWebLink(std::string_view link) {
    return http::curlCalls().isOpenableWebLink(link);
}

ButtonActions::ButtonActions(IUrlOpener& opener, Options options)
    : m_opener(opener), m_options(std::move(options)) {}

void ButtonActions::openAppSettings() {
    if (!m_options.appSettingsUrl || m_options.appSettingsUrl->empty()) {
        Log::e("Cannot open app settings");
        return;
    }
    m_opener.openUrl(*m_options.appSettingsUrl);
}

void ButtonActions::openAppLanguageSettings() {
    openAppSettings();
}

void ButtonActions::openLink(const std::string& link) {
    if (!isOpenableWebLink(link) || !m_opener.canOpenUrl(link)) {
        Log::e("Cannot open URL: " + link);
        return;
    }
    m_opener.openUrl(link);
}

void ButtonActions::openVPNSettings() {
    openLink(std::string(kVpnSettingsLink));
}

std::string webLink(std::string_view webBaseAddress, std::string_view path) {
    while (!webBaseAddress.empty() && webBaseAddress.back() == '/') webBaseAddress.remove_suffix(1);
    return std::string(webBaseAddress) + std::string(path);
}

}  // namespace tallyvane::platform
