#pragma once
// The root screen's flags: which tabs it shows and whether the onboarding is up. An immutable value.

#include <boost/describe/class.hpp>

#include <string_view>

namespace tallyvane::views::app {

struct AppViewModelState {
    static constexpr std::string_view kSerialName = "AppViewModelState";

    bool showRobotTabs = false;
    bool showPrintsTab = false;
    bool showingOnboarding = false;
    bool checkedShowOnboardingAlertStateOnce = false;

    bool operator==(const AppViewModelState&) const = default;
};
BOOST_DESCRIBE_STRUCT(AppViewModelState, (),
                      (showRobotTabs, showPrintsTab, showingOnboarding, checkedShowOnboardingAlertStateOnce))

}  // namespace tallyvane::views::app
