/*
 * Ties the onboarding route to its page, with OnboardingAdapter wrapping the view model.
 */
#include "ui/bridge/OnboardingAdapter.h"
#include "ui/shell/ScreenTable.h"

namespace tallyvane::ui {

ScreenEntry onboardingScreen() {
    return screenEntry<views::OnboardingView, OnboardingAdapter>("OnboardingView.qml");
}

}  // namespace tallyvane::ui
