#include "core/di/CompositionRoot.h"
#include "core/di/ViewModelTable.h"
#include "core/views/print_preview/RecordingSection.h"
#include "core/views/print_tasks/PrintTasksViewModel.h"

#include <memory>

namespace tallyvane::di {

ViewModelEntry printTasksScreen() {
    return viewModelEntry<views::PrintTasksView>([](CompositionRoot& root, const views::PrintTasksView&) {
        views::print_tasks::PrintTasksViewModel::Options options;
        // The root outlives every screen, so its fetch outlives every section.
        options.recordingSection = [&root] {
            return std::make_unique<views::print_preview::RecordingSection>(
                root.recordingFetch(), root.settings().io, root.settings().main);
        };
        // No notification permission: on this platform the app can never ask for it itself (its status is
        // never "not determined"), so the prints tab never requests it.
        return std::make_shared<views::print_tasks::PrintTasksViewModel>(
            root.oldPrintTaskRepository(), root.multiRobotComsClient(), root.printerService(),
            root.dataStoreRepository(), root.appState(), root.buttonActions(), root.resources(), nullptr,
            utility::CoroutineContextProvider{root.settings().main, root.settings().io},
            *root.settings().clock, std::move(options));
    });
}

}  // namespace tallyvane::di
