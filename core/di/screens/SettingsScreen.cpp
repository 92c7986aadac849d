/*
 * Builds the settings view model in two steps: the dependencies are gathered into a Services
 * aggregate, then the optional values into Options, and both go to the constructor with the
 * platform fixed to Linux. The route's arguments are unused.
 */
#include "core/config/BuildConstants.h"
#include "core/di/CompositionRoot.h"
#include "core/di/ViewModelTable.h"
#include "core/views/app/AppViewModelFlags.h"
#include "core/views/settings/SettingsViewModel.h"

#include <memory>

namespace tallyvane::di {

ViewModelEntry settingsScreen() {
    return viewModelEntry<views::SettingsView>([](CompositionRoot& root, const views::SettingsView&) {
        using views::settings::SettingsViewModel;
        // Designated initialisers must follow the declaration order of Services, so a new field
        // goes in the matching place. The analytics and crash reporter pointers are dereferenced
        // here and must not be null.
        SettingsViewModel::Services services{
            .multiRobotComsClient = root.multiRobotComsClient(),
            .utilityService = root.utilityService(),
            .mdnsService = root.mdnsService(),
            .authService = root.authGrpcService(),
            .appState = root.appState(),
            .strings = root.resources(),
            .analytics = *root.settings().analytics,
            .crashReporter = *root.settings().crashReporter,
            .cameraPermission = root.cameraPermission(),
            .notificationPermission = root.notificationPermission(),
            .buttonActions = root.buttonActions(),
            .zorvAllowClientToReconnectToServer =
                views::app::AppViewModelFlags::companion().zorvAllowClientToReconnectToServer,
        };
        // Fields of Options that are not set here keep their defaults.
        SettingsViewModel::Options options;
        options.webBaseAddress = config::AI_PHONE_LINK();
        return std::make_shared<SettingsViewModel>(services, root.settings().main, *root.settings().clock,
                                                   config::Platform::Linux, std::move(options));
    });
}

}  // namespace tallyvane::di
