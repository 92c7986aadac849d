/*
 * Hands the main executor to the base and runs the create hook at construction.
 */
#include "core/views/onboarding/OnboardingViewModel.h"

namespace tallyvane::views::onboarding {

OnboardingViewModel::OnboardingViewModel(utility::MainExecutor main)
    : ViewModelWithState<OnboardingState>(std::move(main)) {
    onCreate();
}

}  // namespace tallyvane::views::onboarding
