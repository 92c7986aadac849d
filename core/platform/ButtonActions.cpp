/*
 * Turns each button press into one call on the desktop: a native settings page where the desktop
 * has it, otherwise the app's settings URL or a link through openLink. hasDesktopPage decides
 * between the two for both the opening methods and most of the canOpen queries, so what a screen
 * offers matches what a press does. Web links pass isOpenableWebLink, which parses them with curl,
 * before the opener is asked about them.
 */
#include "core/platform/ButtonActions.h"

#include "core/utility/Log.h"

#include <curl/curl.h>

#include <strings.h>
#include <memory>

namespace tallyvane::platform {

using utility::Log;

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// Strings handed out by curl_url_get belong to curl's allocator, so curl_free must release them
// and not delete.
struct PartDeleter {
    void operator()(char* part) const { curl_free(part); }
};

// Gives null for a part the URL lacks as well as for a failed read; callers treat both alike.
std::unique_ptr<char, PartDeleter> urlPart(CURLU* url, CURLUPart which) {
    char* part = nullptr;
    if (curl_url_get(url, which, &part, 0) != CURLUE_OK) return nullptr;
    return std::unique_ptr<char, PartDeleter>(part);
}

}  // namespace

// Flags of 0 make curl insist on a scheme, so a bare host name with a path fails to parse instead
// of being completed by a guess.
bool isOpenableWebLink(std::string_view link) {
    // As unsigned char, UTF-8 bytes above 0x7F pass; as signed ones they would be negative and
    // count as control characters. A NUL is refused here too, so c_str() below shows curl the
    // whole text.
    for (unsigned char c : link)
        if (c <= 0x20 || c == 0x7F) return false;
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) return false;
    const std::string text(link);
    if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return false;
    auto scheme = urlPart(url.get(), CURLUPART_SCHEME);
    auto host = urlPart(url.get(), CURLUPART_HOST);
    if (!scheme || !host || !*host) return false;
    // Schemes are case-insensitive, so "HTTPS" passes as well.
    return ::strcasecmp(scheme.get(), "https") == 0 || ::strcasecmp(scheme.get(), "http") == 0;
}

ButtonActions::ButtonActions(IUrlOpener& opener, Options options)
    : m_opener(opener), m_options(std::move(options)) {}

void ButtonActions::openAppSettings() {
    if (!canOpenAppSettings()) {
        Log::e("Cannot open app settings");
        return;
    }
    m_opener.openUrl(*m_options.appSettingsUrl);
}

void ButtonActions::openAppLanguageSettings() {
    if (hasDesktopPage(DesktopSettingsPage::Language)) {
        m_options.desktopSettings->openPage(DesktopSettingsPage::Language);
        return;
    }
    openAppSettings();
}

void ButtonActions::openLink(const std::string& link) {
    // The form is checked first, so the opener is not asked about text that is no web link.
    if (!isOpenableWebLink(link) || !m_opener.canOpenUrl(link)) {
        Log::e("Cannot open URL: " + link);
        return;
    }
    m_opener.openUrl(link);
}

void ButtonActions::openVPNSettings() {
    if (hasDesktopPage(DesktopSettingsPage::Network)) {
        m_options.desktopSettings->openPage(DesktopSettingsPage::Network);
        return;
    }
    openLink(std::string(kVpnSettingsLink));
}

void ButtonActions::openNotificationSettings() {
    if (hasDesktopPage(DesktopSettingsPage::Notifications)) {
        m_options.desktopSettings->openPage(DesktopSettingsPage::Notifications);
        return;
    }
    openAppSettings();
}

bool ButtonActions::canOpenAppSettings() const {
    return m_options.appSettingsUrl && !m_options.appSettingsUrl->empty();
}

bool ButtonActions::canOpenAppLanguageSettings() const {
    return hasDesktopPage(DesktopSettingsPage::Language) || canOpenAppSettings();
}

bool ButtonActions::canOpenLink(const std::string& link) const {
    return isOpenableWebLink(link) && m_opener.canOpenUrl(link);
}

bool ButtonActions::canOpenVPNSettings() const {
    // The deep link is no web link: only a desktop page serves this control.
    return hasDesktopPage(DesktopSettingsPage::Network);
}

bool ButtonActions::canOpenNotificationSettings() const {
    return hasDesktopPage(DesktopSettingsPage::Notifications) || canOpenAppSettings();
}

// The null check comes first because Options may carry no desktop settings at all.
bool ButtonActions::hasDesktopPage(DesktopSettingsPage page) const {
    return m_options.desktopSettings && m_options.desktopSettings->hasPage(page);
}

// A base ending in "//" with "/downloads" ends in a single "/downloads". A path without a leading
// slash is joined straight onto the base.
std::string webLink(std::string_view webBaseAddress, std::string_view path) {
    while (!webBaseAddress.empty() && webBaseAddress.back() == '/') webBaseAddress.remove_suffix(1);
    return std::string(webBaseAddress) + std::string(path);
}

}  // namespace tallyvane::platform
