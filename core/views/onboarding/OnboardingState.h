#pragma once
// The state of the onboarding page: one flag that nothing changes and the page does not show.

#include <boost/describe/class.hpp>

#include <string_view>

namespace tallyvane::views::onboarding {

struct OnboardingState {
    static constexpr std::string_view kSerialName = "OnboardingState";
    bool data = false;
    bool operator==(const OnboardingState&) const = default;
};
BOOST_DESCRIBE_STRUCT(OnboardingState, (), (data))

}  // namespace tallyvane::views::onboarding
