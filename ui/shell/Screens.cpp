#include "ui/shell/Screens.h"

#include "core/views/Routes.h"
#include "core/views/onboarding/OnboardingViewModel.h"
#include "ui/bridge/OnboardingAdapter.h"

#include <array>

namespace tallyvane::ui {

namespace {

const QUrl kScaffoldOnly("qrc:/tallyvane/qml/ScaffoldOnly.qml");

template <class R>
constexpr std::size_t indexOf() {
    return views::Route(R{}).index();
}

}  // namespace

ScreenBinding screenBinding(std::size_t destination) {
    struct Title {
        std::size_t destination;
        const char* key;
    };
    static const std::array<Title, 12> titles{{
        {indexOf<views::OnboardingView>(), "onboarding_title"},
        {indexOf<views::PendingTasksView>(), "title_pending_tasks_view"},
        {indexOf<views::QuickActionsView>(), "quick_actions"},
        {indexOf<views::RobotsView>(), "robots"},
        {indexOf<views::PrintTasksView>(), "title_print_tasks_view"},
        {indexOf<views::SettingsView>(), "title_settings_view"},
        {indexOf<views::PrinterSettingsView>(), "printer_settings"},
        {indexOf<views::AboutView>(), "title_about_view"},
        {indexOf<views::PendingTaskView>(), "title_pending_task_view"},
        {indexOf<views::RobotTasksView>(), "robots"},
        {indexOf<views::EditPickupDeliverQuickItemsView>(), "edit_quick_items"},
        {indexOf<views::CreatePickupView>(), "pickup_and_deliver"},
    }};
    for (const Title& title : titles)
        if (title.destination == destination) return {kScaffoldOnly, QString::fromUtf8(title.key)};
    return {kScaffoldOnly, {}};
}

ViewModelAdapter* makeAdapter(const std::shared_ptr<views::ViewModelWithLifecycle>& viewModel) {
    if (auto onboarding = std::dynamic_pointer_cast<views::onboarding::OnboardingViewModel>(viewModel))
        return new OnboardingAdapter(std::move(onboarding));
    return nullptr;
}

}  // namespace tallyvane::ui
