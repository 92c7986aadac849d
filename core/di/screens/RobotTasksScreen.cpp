#include "core/di/CompositionRoot.h"
#include "core/di/ViewModelTable.h"
#include "core/views/robot_tasks/RobotTasksViewModel.h"

namespace tallyvane::di {

ViewModelEntry robotTasksScreen() {
    return viewModelEntry<views::RobotTasksView>(
        [](CompositionRoot& root, const views::RobotTasksView& route) {
            const CompositionRoot::Settings& settings = root.settings();
            auto viewModel = std::make_shared<views::robot_tasks::RobotTasksViewModel>(
                root.multiRobotComsClient(), root.appState(), root.resources(),
                utility::CoroutineContextProvider{settings.main, settings.io}, *settings.clock);
            // The entry's view model is made once per visit, so its route is handed over here, once.
            viewModel->init(route);
            return viewModel;
        });
}

}  // namespace tallyvane::di
