#pragma once
// The onboarding page's adapter: its state and the page's one action, the way to the settings screen.
// Lives on the GUI thread.

#include "core/views/onboarding/OnboardingViewModel.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tallyvane::ui {

class OnboardingAdapter : public tallyvane::ui::ViewModelAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator hands adapters to the screens")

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
