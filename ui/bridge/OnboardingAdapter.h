#pragma once
// The onboarding page's adapter: its state, and no actions (the page's one button navigates).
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

private:
    std::shared_ptr<views::onboarding::OnboardingViewModel> m_viewModel;
};

}  // namespace tallyvane::ui
