/*
 * Builds the update view model first, then moves it into the about view model's constructor
 * together with the app version and the web link. The route's arguments are not used.
 */
#include "core/config/AppVersion.h"
#include "core/config/BuildConstants.h"
#include "core/di/CompositionRoot.h"
#include "core/di/ViewModelTable.h"
#include "core/views/about/AboutViewModel.h"

#include <memory>

namespace tallyvane::di {

ViewModelEntry aboutScreen() {
    return viewModelEntry<views::AboutView>([](CompositionRoot& root, const views::AboutView&) {
        auto& checker = root.updateChecker();
        // The check captures the root's checker by reference, so the root must outlive this view
        // model; the caller's stop token is passed on to the check.
        auto update = std::make_shared<views::about::UpdateViewModel>(
            [&checker](std::stop_token stop) { return checker.isNewVersionAvailable(std::move(stop)); },
            root.resources(), root.buttonActions(), root.settings().io, root.settings().main);
        return std::make_shared<views::about::AboutViewModel>(config::getAppVersion(), std::move(update),
                                                              root.buttonActions(), config::AI_PHONE_LINK(),
                                                              root.settings().main);
    });
}

}  // namespace tallyvane::di
