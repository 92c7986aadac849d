/*
 * Joins two tables by destination index: the title keys held here and the entries of the screen
 * table. screenBinding starts from the bare scaffold and lets each table fill in its own part, so
 * a title without a page still gives a usable binding. makeAdapter looks up the same entry and
 * hands it the view model.
 */
#include "ui/shell/Screens.h"

#include "core/views/Routes.h"
#include "ui/shell/ScreenTable.h"

#include <array>

namespace tallyvane::ui {

namespace {

const QUrl kScaffoldOnly("qrc:/qt/qml/Tallyvane/shell/ScaffoldOnly.qml");

template <class R>
constexpr std::size_t indexOf() {
    return views::kDestination<R>;
}

// The first entry wins if two share a destination; null means that the destination has no screen.
const ScreenEntry* entryOf(std::size_t destination) {
    for (const ScreenEntry& entry : screenTable())
        if (entry.destination == destination) return &entry;
    return nullptr;
}

}  // namespace

ScreenBinding screenBinding(std::size_t destination) {
    struct Title {
        std::size_t destination;
        const char* key;
    };
    // The indexes come from the route types, so the order of these rows carries no meaning.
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
    // A destination found in neither table keeps these defaults: the scaffold page, an empty
    // titleKey and hasScreen false.
    ScreenBinding binding{kScaffoldOnly, {}};
    for (const Title& title : titles)
        if (title.destination == destination) binding.titleKey = QString::fromUtf8(title.key);
    if (const ScreenEntry* entry = entryOf(destination)) {
        binding.page = entry->page;
        binding.hasScreen = true;
    }
    return binding;
}

ViewModelAdapter* makeAdapter(std::size_t destination,
                              const std::shared_ptr<views::ViewModelWithLifecycle>& viewModel) {
    const ScreenEntry* entry = entryOf(destination);
    // A null view model stops here; one of the wrong type reaches adapt, whose failed cast gives
    // null.
    return entry && viewModel ? entry->adapt(viewModel) : nullptr;
}

}  // namespace tallyvane::ui
