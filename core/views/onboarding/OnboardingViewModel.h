#pragma once
// The view model of the onboarding page: no services, no work of its own, only the lifecycle hooks.
// Lives on the main executor.

#include "core/views/ViewModelWithLifecycle.h"
#include "core/views/onboarding/OnboardingState.h"

namespace tallyvane::views::onboarding {

class OnboardingViewModel final : public ViewModelWithState<OnboardingState> {
public:
    explicit OnboardingViewModel(utility::MainExecutor main);
};

}  // namespace tallyvane::views::onboarding
