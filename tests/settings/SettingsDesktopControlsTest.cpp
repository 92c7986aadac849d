/*
 * Checks which ways out of the app the settings screen offers on a Linux desktop and where its
 * language, VPN and notification controls lead. The web address, the desktop's pages, the
 * permission status and actionsInUse are set before create(), which hands them to the view model.
 * Offers are then read from the state; controls are called and, after settle(), the fake desktop,
 * the URL opener and the collected streams show where each call ended up.
 */
#include "tests/settings/SettingsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tallyvane::views::settings::testing {
namespace {

using platform::DesktopSettingsPage;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Status = platform::NotificationAuthorizationStatus;

// Which of the screen's ways out of the app are offered, on a Linux desktop (no app settings page) with the
// pages it has and the web base address the build was given.
struct OfferCase {
    std::string name;
    std::string webBaseAddress;
    std::vector<DesktopSettingsPage> pages;
    bool manageAccount;
    bool languageSettings;
    bool vpnSettings;
};

void PrintTo(const OfferCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsOffersTest : public SettingsFixture, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(SettingsOffersTest, OnlyControlsWithSomethingToOpenAreOffered) {
    const OfferCase& c = GetParam();
    options.webBaseAddress = c.webBaseAddress;
    desktop.pages = c.pages;
    // These actions know the fake desktop but no address for the app's own settings, so the
    // language and VPN offers depend on the desktop's pages.
    actionsInUse = &desktopActions;
    create();
    EXPECT_EQ(state().offersManageAccount, c.manageAccount);
    EXPECT_EQ(state().offersLanguageSettings, c.languageSettings);
    EXPECT_EQ(state().offersVpnSettings, c.vpnSettings);
}

// Each offer hangs on its own input: the account on a web address with a scheme, language on the
// Language page, VPN on the Network page. The bare host name is turned down even though the
// recording opener claims it can open everything; a trailing slash does no harm.
INSTANTIATE_TEST_SUITE_P(
    Desktops, SettingsOffersTest,
    ::testing::Values(
        // The build's default: no web base address, and a desktop without settings pages.
        OfferCase{"NothingSet", "", {}, false, false, false},
        OfferCase{"WebBaseOnly", "https://web.example", {}, true, false, false},
        OfferCase{"NotAWebAddress", "web.example", {}, false, false, false},
        OfferCase{"LanguagePageOnly", "", {DesktopSettingsPage::Language}, false, true, false},
        OfferCase{"NetworkPageOnly", "", {DesktopSettingsPage::Network}, false, false, true},
        OfferCase{
            "Everything",
            "https://web.example/",
            {DesktopSettingsPage::Language, DesktopSettingsPage::Notifications, DesktopSettingsPage::Network},
            true,
            true,
            true}),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return info.param.name; });

// A plain TEST_F on a parameterised fixture, so GetParam() must not be called here. WebBaseOnly
// offers the account page for this same address; here the opener's refusal must withdraw it.
TEST_F(SettingsOffersTest, ADesktopThatCannotOpenWebLinksIsNotOfferedTheAccountPage) {
    struct NoLauncher : platform::IUrlOpener {
        bool canOpenUrl(const std::string&) const override { return false; }
        void openUrl(const std::string&) override { ADD_FAILURE() << "nothing can be opened here"; }
    } noLauncher;
    platform::ButtonActions actions(noLauncher, {});
    actionsInUse = &actions;
    options.webBaseAddress = "https://web.example";
    create();
    EXPECT_FALSE(state().offersManageAccount);
    // The actions and the opener live on this test's stack, while the fixture's destructor runs
    // after they are gone. Ending the view model here keeps it from outliving them.
    destroy();
}

TEST_F(SettingsOffersTest, TheLanguageAndVpnControlsOpenTheDesktopsPages) {
    desktop.pages = {DesktopSettingsPage::Language, DesktopSettingsPage::Network};
    actionsInUse = &desktopActions;
    SettingsViewModel& vm = create();
    vm.openAppLanguageSettings();
    vm.openVPNSettings();
    settle();
    // The order of the calls is kept, and the empty URL list below shows that neither page was
    // reached through a link.
    EXPECT_THAT(desktop.opened, ElementsAre(DesktopSettingsPage::Language, DesktopSettingsPage::Network));
    EXPECT_THAT(urlOpener.opened, IsEmpty());
}

// The notification switch's way to the settings on a Linux desktop: the desktop's notifications page where
// it has one, else one sentence on the information toast; never silence.
struct SwitchCase {
    std::string name;
    bool desktopHasPage;
    bool enable;
    std::optional<Status> status;
    // Exactly one of these three is true in each case, so the switch neither stays silent nor does
    // two things at once.
    bool opensPage;
    bool tells;
    bool asksPermission;
};

void PrintTo(const SwitchCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsNotificationWayTest : public SettingsFixture,
                                    public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SettingsNotificationWayTest, OpensTheDesktopsPageOrSaysWhereNotificationsAreSet) {
    const SwitchCase& c = GetParam();
    if (c.desktopHasPage) desktop.pages = {DesktopSettingsPage::Notifications};
    actionsInUse = &desktopActions;
    notifications.status = c.status;
    SettingsViewModel& vm = create();
    // The collectors are started and settled before the switch is touched, so that nothing it
    // sends is missed.
    Collected<std::string> told(io.get_executor(), vm.snackbarInfo());
    Collected<std::string> errors(io.get_executor(), vm.snackbarError());
    Collected<bool> requests(io.get_executor(), vm.requestedNotificationPermission());
    settle();

    vm.onReceiveNotificationsChanged(c.enable);
    settle();

    // Whole lists are compared, here and below, so a page opened twice or a repeated toast or
    // request fails as well.
    EXPECT_EQ(desktop.opened, c.opensPage ? std::vector{DesktopSettingsPage::Notifications}
                                          : std::vector<DesktopSettingsPage>{});
    EXPECT_EQ(told.values, c.tells ? std::vector<std::string>{"<notifications_follow_desktop>"}
                                   : std::vector<std::string>{});
    EXPECT_EQ(requests.values, c.asksPermission ? std::vector{true} : std::vector<bool>{});
    EXPECT_THAT(errors.values, IsEmpty());
    EXPECT_THAT(urlOpener.opened, IsEmpty());
}

// While notifications are authorized the direction of the switch makes no difference: on and off
// both open the page where there is one and show the sentence where there is none. Only an absent
// status leads to the permission request.
INSTANTIATE_TEST_SUITE_P(
    Switches, SettingsNotificationWayTest,
    ::testing::Values(
        SwitchCase{"OffWithPage", true, false, Status::Authorized, true, false, false},
        SwitchCase{"OffWithoutPage", false, false, Status::Authorized, false, true, false},
        SwitchCase{"OnWhileAllowedWithPage", true, true, Status::Authorized, true, false, false},
        SwitchCase{"OnWhileAllowedWithoutPage", false, true, Status::Authorized, false, true, false},
        // Without a notification service the permission flow takes over (its dialog says why).
        SwitchCase{"OnWithoutAService", false, true, std::nullopt, false, false, true}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::views::settings::testing
