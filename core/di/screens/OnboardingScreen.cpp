/*
 * Builds the onboarding view model, which needs nothing from the root but the main executor; the
 * route's arguments are left unused.
 */
#include "core/di/CompositionRoot.h"
#include "core/di/ViewModelTable.h"
#include "core/views/onboarding/OnboardingViewModel.h"

namespace tallyvane::di {

ViewModelEntry onboardingScreen() {
    return viewModelEntry<views::OnboardingView>([](CompositionRoot& root, const views::OnboardingView&) {
        return std::make_shared<views::onboarding::OnboardingViewModel>(root.settings().main);
    });
}

}  // namespace tallyvane::di
