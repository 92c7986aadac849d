#include "tests/settings/SettingsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tallyvane::views::settings::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using utility::LogLevel;

// The screen's ways out of the app: what each one hands to the desktop, for a given web base address.
struct LinkCase {
    std::string name;
    std::string webBaseAddress;
    std::function<void(SettingsViewModel&)> act;
    // What the desktop is asked to open; none: nothing, and `error` is logged.
    std::vector<std::string> opened;
    std::string error;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsLinksTest : public SettingsFixture, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SettingsLinksTest, OpensOnlyWhatTheControlNamesAndLeavesTheStateAlone) {
    const LinkCase& c = GetParam();
    options.webBaseAddress = c.webBaseAddress;
    SettingsViewModel& vm = create();
    const SettingsState before = state();

    c.act(vm);
    settle();

    EXPECT_EQ(urlOpener.opened, c.opened);
    if (!c.error.empty()) {
        EXPECT_TRUE(logged(LogLevel::ERROR, c.error)) << c.error;
    }
    EXPECT_EQ(state(), before);
    EXPECT_THAT(analytics.events, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Controls, SettingsLinksTest,
    ::testing::Values(
        LinkCase{"ManageAccount",
                 "https://web.example",
                 [](SettingsViewModel& vm) { vm.openManageAccount(); },
                 {"https://web.example/app/home"},
                 {}},
        LinkCase{"ManageAccountTrailingSlash",
                 "https://dev.web.example/",
                 [](SettingsViewModel& vm) { vm.openManageAccount(); },
                 {"https://dev.web.example/app/home"},
                 {}},
        LinkCase{"ManageAccountWithoutAddress",
                 "",
                 [](SettingsViewModel& vm) { vm.openManageAccount(); },
                 {},
                 "Cannot open URL: /app/home"},
        LinkCase{"LanguageSettings",
                 "https://web.example",
                 [](SettingsViewModel& vm) { vm.openAppLanguageSettings(); },
                 {kAppSettingsUrl},
                 {}},
        // This desktop has no VPN page to jump to: the deep link is not a web link, so it is refused.
        LinkCase{"VpnSettings",
                 "https://web.example",
                 [](SettingsViewModel& vm) { vm.openVPNSettings(); },
                 {},
                 "Cannot open URL: App-prefs:General&path=ManagedConfigurationList/VPN"}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::views::settings::testing
