#pragma once
// The onboarding page's adapter: its state and the page's one action, the way to the settings screen.
// Lives on the GUI thread.

#include "core/views/onboarding/OnboardingViewModel.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <memory>

namespace tallyvane::ui {

class OnboardingAdapter : public ViewModelAdapter {
    Q_OBJECT

public:
    using ViewModel = views::onboarding::OnboardingViewModel;

    explicit OnboardingAdapter(std::shared_ptr<views::onboarding::OnboardingViewModel> viewModel,
                               QObject* parent = nullptr);
    ~OnboardingAdapter() override;

    // Opens the settings screen above the onboarding (single-top: a second tap opens no second one).
    Q_INVOKABLE void goToSettings();

private:
    std::shared_ptr<views::onboarding::OnboardingViewModel> m_viewModel;
};

}  // namespace tallyvane::ui
