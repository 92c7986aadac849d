/*
 * Drives ButtonActions against recording fakes of the desktop, one for URLs and one for settings
 * pages, while a log sink catches the error lines. A test builds the fakes, hands them to
 * ButtonActions, triggers an action or query and then compares what reached the fakes with what
 * was logged. Two parameterized suites cover the choice of links and of desktop pages. The single
 * tests cover a configured settings URL, a missing one, and a desktop that declines a link.
 */
#include "core/platform/ButtonActions.h"

#include "tests/support/RecordingLogSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tallyvane::platform {
namespace {

using testing::RecordingLogSink;
using utility::LogLevel;

// Records what it was asked; "can open" whatever it was told to.
class RecordingUrlOpener : public IUrlOpener {
public:
    // The answer to each canOpenUrl call; a test sets it to false to play a desktop with no
    // handler for web links.
    bool canOpenEverything = true;
    // Mutable because canOpenUrl is const yet has to record the question. If it stays empty, a
    // link was turned down before the desktop was consulted.
    mutable std::vector<std::string> asked;
    std::vector<std::string> opened;

    bool canOpenUrl(const std::string& url) const override {
        asked.push_back(url);
        return canOpenEverything;
    }
    // Records without looking at canOpenEverything, so an open that skips the question still shows
    // up in `opened`.
    void openUrl(const std::string& url) override { opened.push_back(url); }
};

// One link and whether it should reach the opener. A refused link needs no extra field, since the
// expected log line is built from the link itself.
struct LinkCase {
    std::string name;
    std::string link;
    bool opened;
    // GoogleTest finds this through argument-dependent lookup, so a failure prints the case name
    // instead of the raw bytes of the struct.
    friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
};

class ButtonActionsLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ButtonActionsLinkTest, OpensOnlyWebLinks) {
    RecordingLogSink log;
    RecordingUrlOpener opener;
    ButtonActions actions(opener, {});
    actions.openLink(GetParam().link);
    if (GetParam().opened) {
        // The link must arrive unchanged and once: for the Https case that includes the query and
        // the fragment, `?x=1#top`.
        EXPECT_EQ(opener.opened, std::vector<std::string>{GetParam().link});
        EXPECT_TRUE(log.messages(LogLevel::ERROR).empty());
    } else {
        // Both lists must be empty, because the form of the link is checked first and the desktop
        // is not even asked about one that fails.
        EXPECT_TRUE(opener.opened.empty());
        EXPECT_TRUE(opener.asked.empty()) << "a refused link reached the desktop";
        EXPECT_THAT(log.messages(LogLevel::ERROR),
                    ::testing::ElementsAre("Cannot open URL: " + GetParam().link));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, ButtonActionsLinkTest,
    ::testing::Values(LinkCase{"Https", "https://example.com/downloads?x=1#top", true},
                      LinkCase{"Http", "http://192.168.1.10:8080/", true},
                      LinkCase{"UpperCaseScheme", "HTTPS://example.com", true},
                      LinkCase{"VpnSettingsScheme", "App-prefs:General&path=ManagedConfigurationList/VPN",
                               false},
                      LinkCase{"File", "file:///etc/passwd", false},
                      LinkCase{"JavaScript", "javascript:alert(1)", false},
                      LinkCase{"Mailto", "mailto:staff@example.com", false},
                      LinkCase{"CustomScheme", "tallyvane://settings", false},
                      LinkCase{"NoScheme", "example.com/page", false}, LinkCase{"Empty", "", false},
                      LinkCase{"NoHost", "https://", false}, LinkCase{"Space", "https://exa mple.com", false},
                      LinkCase{"LineBreak", "https://example.com/\nfile:///etc/passwd", false},
                      LinkCase{"NotAUrl", "::::", false}),
    [](const auto& info) { return info.param.name; });

// The link passes the form check, so the opener is asked once. Its refusal then gives the same
// error line as a malformed link.
TEST(ButtonActionsTest, AWebLinkTheDesktopCannotHandleIsRefused) {
    RecordingLogSink log;
    RecordingUrlOpener opener;
    opener.canOpenEverything = false;
    ButtonActions(opener, {}).openLink("https://example.com");
    EXPECT_EQ(opener.asked, std::vector<std::string>{"https://example.com"});
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                ::testing::ElementsAre("Cannot open URL: https://example.com"));
}

// With no desktop page configured, the action uses its fixed App-prefs link. That scheme is
// neither http nor https, so the link is refused although this opener would accept anything.
TEST(ButtonActionsTest, VpnSettingsGoThroughOpenLinkAndAreRefusedHere) {
    RecordingLogSink log;
    RecordingUrlOpener opener;
    ButtonActions(opener, {}).openVPNSettings();
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_THAT(
        log.messages(LogLevel::ERROR),
        ::testing::ElementsAre("Cannot open URL: App-prefs:General&path=ManagedConfigurationList/VPN"));
}

// The settings URL comes from the options and skips the web-link check, which would refuse its
// `settings` scheme; hence `asked` stays empty. Both actions lead to the same URL, so it is
// recorded twice.
TEST(ButtonActionsTest, BothSettingsActionsOpenTheSamePageWithoutAsking) {
    RecordingUrlOpener opener;
    ButtonActions actions(opener, {.appSettingsUrl = "settings://tallyvane"});
    actions.openAppSettings();
    actions.openAppLanguageSettings();
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"settings://tallyvane", "settings://tallyvane"}));
    EXPECT_TRUE(opener.asked.empty());
}

// Each press logs its own error, so two actions give the same line twice. The line names no URL,
// as none is configured.
TEST(ButtonActionsTest, WithoutASettingsPageNothingOpens) {
    RecordingLogSink log;
    RecordingUrlOpener opener;
    ButtonActions actions(opener, {});
    actions.openAppSettings();
    actions.openAppLanguageSettings();
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                ::testing::ElementsAre("Cannot open app settings", "Cannot open app settings"));
}

// A desktop with the pages it was given; records each page it is asked to open.
class FakeDesktopSettings : public IDesktopSettings {
public:
    // Filled by the test before the action runs; a page missing here makes hasPage answer false.
    std::set<DesktopSettingsPage> pages;
    std::vector<DesktopSettingsPage> opened;

    bool hasPage(DesktopSettingsPage page) const override { return pages.count(page) > 0; }
    void openPage(DesktopSettingsPage page) override { opened.push_back(page); }
};

// One settings control of the screens on a desktop with or without its page (and without an app settings
// page, as on Linux): what it offers, what it opens, and what it logs when there is nothing.
struct DesktopPageCase {
    std::string name;
    DesktopSettingsPage page;
    // Pointers to members let one test body run the query and the action of whichever control the
    // case names.
    bool (ButtonActions::*offered)() const;
    void (ButtonActions::*open)();
    // Doubles as the expected answer of `offered`.
    bool desktopHasPage;
    // Without the page: the line logged.
    std::string error;
    friend void PrintTo(const DesktopPageCase& c, std::ostream* os) { *os << c.name; }
};

class ButtonActionsDesktopPageTest : public ::testing::TestWithParam<DesktopPageCase> {};

TEST_P(ButtonActionsDesktopPageTest, OffersAndOpensTheDesktopsPageOnlyWhereItHasOne) {
    const DesktopPageCase& c = GetParam();
    RecordingLogSink log;
    RecordingUrlOpener opener;
    FakeDesktopSettings desktop;
    // Every other page is there: the control must ask for its own.
    for (auto page :
         {DesktopSettingsPage::Language, DesktopSettingsPage::Notifications, DesktopSettingsPage::Network})
        if (page != c.page || c.desktopHasPage) desktop.pages.insert(page);
    // Keeps working with `desktop` through a pointer, so `desktop` has to outlive it. No
    // appSettingsUrl is given, so nothing can stand in for a missing page.
    ButtonActions actions(opener, {.desktopSettings = &desktop});

    // The query and the action must agree: a control reported as available opens its page, and one
    // reported as unavailable logs an error when it is triggered anyway.
    EXPECT_EQ((actions.*c.offered)(), c.desktopHasPage);
    (actions.*c.open)();
    // Holds in both branches: a desktop page is not opened as a URL, and without the page even the
    // VPN link stops before the opener.
    EXPECT_TRUE(opener.opened.empty());
    if (c.desktopHasPage) {
        // Comparing the whole list also catches a wrong page or a page opened twice.
        EXPECT_EQ(desktop.opened, std::vector<DesktopSettingsPage>{c.page});
        EXPECT_TRUE(log.messages(LogLevel::ERROR).empty());
    } else {
        EXPECT_TRUE(desktop.opened.empty());
        EXPECT_THAT(log.messages(LogLevel::ERROR), ::testing::ElementsAre(c.error));
    }
}

// Without a Network page the VPN control falls back to its link, so its error names that URL,
// unlike the general line of the other two controls.
const std::string kVpnRefused = "Cannot open URL: App-prefs:General&path=ManagedConfigurationList/VPN";

INSTANTIATE_TEST_SUITE_P(
    Controls, ButtonActionsDesktopPageTest,
    ::testing::Values(
        DesktopPageCase{"Language", DesktopSettingsPage::Language, &ButtonActions::canOpenAppLanguageSettings,
                        &ButtonActions::openAppLanguageSettings, true, ""},
        DesktopPageCase{"LanguageWithoutPage", DesktopSettingsPage::Language,
                        &ButtonActions::canOpenAppLanguageSettings, &ButtonActions::openAppLanguageSettings,
                        false, "Cannot open app settings"},
        DesktopPageCase{"Notifications", DesktopSettingsPage::Notifications,
                        &ButtonActions::canOpenNotificationSettings, &ButtonActions::openNotificationSettings,
                        true, ""},
        DesktopPageCase{"NotificationsWithoutPage", DesktopSettingsPage::Notifications,
                        &ButtonActions::canOpenNotificationSettings, &ButtonActions::openNotificationSettings,
                        false, "Cannot open app settings"},
        DesktopPageCase{"Vpn", DesktopSettingsPage::Network, &ButtonActions::canOpenVPNSettings,
                        &ButtonActions::openVPNSettings, true, ""},
        DesktopPageCase{"VpnWithoutPage", DesktopSettingsPage::Network, &ButtonActions::canOpenVPNSettings,
                        &ButtonActions::openVPNSettings, false, kVpnRefused}),
    [](const auto& info) { return info.param.name; });

// A settings URL alone is enough for the language and notification controls. The VPN control does
// not fall back to it and is not offered.
TEST(ButtonActionsTest, AnAppSettingsPageServesTheLanguageAndNotificationControlsButNotTheVpnOne) {
    RecordingUrlOpener opener;
    ButtonActions actions(opener, {.appSettingsUrl = "settings://tallyvane"});
    EXPECT_TRUE(actions.canOpenAppSettings());
    EXPECT_TRUE(actions.canOpenAppLanguageSettings());
    EXPECT_TRUE(actions.canOpenNotificationSettings());
    EXPECT_FALSE(actions.canOpenVPNSettings()) << "the VPN deep link is no web link";
    actions.openNotificationSettings();
    EXPECT_EQ(opener.opened, std::vector<std::string>{"settings://tallyvane"});
}

// Two conditions must both hold, the form of the link and the desktop's answer; the test breaks
// one at a time.
TEST(ButtonActionsTest, ALinkIsOfferedOnlyWhenItIsAWebLinkTheDesktopCanOpen) {
    RecordingUrlOpener opener;
    ButtonActions actions(opener, {});
    EXPECT_TRUE(actions.canOpenLink("https://web.example/app/home"));
    // Whatever webLink makes of an empty base address must fail the check, so a missing web
    // address leaves the link unoffered.
    EXPECT_FALSE(actions.canOpenLink(webLink("", "/app/home"))) << "no web base address";
    EXPECT_FALSE(actions.canOpenLink("file:///etc/passwd"));
    // The link is the one accepted above, so the changed answer can come only from the desktop.
    opener.canOpenEverything = false;
    EXPECT_FALSE(actions.canOpenLink("https://web.example/app/home")) << "no launcher on this desktop";
}

}  // namespace
}  // namespace tallyvane::platform
