/*
 * Builds the robots view model with both executors paired in one context provider, main first. The
 * route's arguments are unused, and the clock pointer must be set because it is dereferenced.
 */
#include "core/di/CompositionRoot.h"
#include "core/di/ViewModelTable.h"
#include "core/views/robots/RobotsViewModel.h"

namespace tallyvane::di {

ViewModelEntry robotsScreen() {
    return viewModelEntry<views::RobotsView>([](CompositionRoot& root, const views::RobotsView&) {
        const CompositionRoot::Settings& settings = root.settings();
        return std::make_shared<views::robots::RobotsViewModel>(
            root.multiRobotComsClient(), root.appState(), root.resources(),
            utility::CoroutineContextProvider{settings.main, settings.io}, *settings.clock);
    });
}

}  // namespace tallyvane::di
