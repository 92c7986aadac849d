#pragma once
// The root screen's view model: which tabs to show and whether the onboarding is up, mapped from the stored
// settings. It starts the app's upkeep services with the screen (link supervision, push token, print service,
// remote configuration, notification taps) and pauses and resumes them with it. Lives on the main executor.

#include "core/app/AppState.h"
#include "core/config/Platform.h"
#include "core/services/IUtilityService.h"
#include "core/upkeep/LinkEventRelay.h"
#include "core/upkeep/OrganizationSwitcher.h"
#include "core/upkeep/PrintServiceKeeper.h"
#include "core/upkeep/PushTokenKeeper.h"
#include "core/upkeep/RemoteConfigRefresher.h"
#include "core/upkeep/RobotLinkSupervisor.h"
#include "core/utility/EventStream.h"
#include "core/utility/IClock.h"
#include "core/utility/MainExecutor.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "core/views/app/AppViewModelFlags.h"
#include "core/views/app/AppViewModelState.h"

#include <chrono>
#include <memory>
#include <string>

namespace tallyvane::views::app {

struct AppViewModelOptions {
    std::chrono::milliseconds tabRefreshPeriod{1000};
    std::chrono::milliseconds localNetworkPermissionDelay{1000};
};

class AppViewModel final : public ViewModelWithState<AppViewModelState> {
public:
    using Options = AppViewModelOptions;
    using Companion = AppViewModelFlags;

    // The upkeep services one running app shares. Each is started here and ended with the view model.
    struct Upkeep {
        upkeep::RobotLinkSupervisor& robotLink;
        upkeep::LinkEventRelay& linkEvents;
        upkeep::PushTokenKeeper& pushToken;
        upkeep::RemoteConfigRefresher& remoteConfig;
        upkeep::PrintServiceKeeper& printService;
        upkeep::OrganizationSwitcher& organizations;
    };

    // Starts the upkeep and returns without waiting for any task. The services, the state store and the
    // flags must outlive the main executor's last turn, as the container's singletons do.
    AppViewModel(Upkeep upkeep, services::IUtilityService& utilityService, tallyvane::app::AppState& appState,
                 Companion& companion, utility::MainExecutor main, utility::IClock& clock,
                 config::Platform platform = config::Platform::Linux, Options options = {});
    ~AppViewModel() override;

    // Readable error texts for the snackbar; an emission waits for the current collectors.
    utility::EventStream<std::string>& snackbarError() const;
    // The root screen's local-network permission requests.
    utility::EventStream<bool>& requestedLocalNetworkPermission() const;

    void onDestroy() override;
    void onPause() override;
    void onResume() override;

private:
    // Held by the view model's own tasks: a wake-up queued before the view model went away may still resume
    // one of them once, and it must then leave the view model alone.
    using Alive = std::weak_ptr<const bool>;

    // Starts `task` in the view model's scope, handing it the view model's liveness.
    void launch(utility::Awaitable<void> (AppViewModel::*task)(Alive));
    utility::Awaitable<void> tabLoop(Alive alive);
    utility::Awaitable<void> collectSignOutRequests(Alive alive);
    utility::Awaitable<void> handleSignOut(models::SignOutRequest request, Alive alive);
    utility::Awaitable<void> decideOnboarding(Alive alive);
    void setTabFlags();
    bool onboardingPast() const;
    void stopUpkeep();

    Upkeep m_upkeep;
    services::IUtilityService& m_utilityService;
    tallyvane::app::AppState& m_appState;
    Companion& m_companion;
    utility::IClock& m_clock;
    const config::Platform m_platform;
    const Options m_options;

    mutable utility::EventStream<bool> m_requestedLocalNetworkPermission;
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

}  // namespace tallyvane::views::app
