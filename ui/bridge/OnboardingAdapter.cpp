/*
 * Binds the view model's state to the adapter on construction and turns goToSettings() into a step
 * that requestMove() is given to run on the navigator, so the adapter never holds the navigator
 * itself.
 */
#include "ui/bridge/OnboardingAdapter.h"

#include "core/views/Navigator.h"
#include "ui/bridge/StateBinding.h"

namespace tallyvane::ui {

OnboardingAdapter::OnboardingAdapter(std::shared_ptr<views::onboarding::OnboardingViewModel> viewModel,
                                     QObject* parent)
    : ViewModelAdapter(parent), m_viewModel(std::move(viewModel)) {
    bindState(*this, m_viewModel->state());
}

OnboardingAdapter::~OnboardingAdapter() = default;

void OnboardingAdapter::goToSettings() {
    requestMove(
        [](views::Navigator& navigator, std::uint64_t) { navigator.navigateToScreen(views::SettingsView{}); },
        {});
}

}  // namespace tallyvane::ui
