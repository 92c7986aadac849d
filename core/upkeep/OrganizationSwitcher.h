#pragma once
// Changes the organization the app works for: a tapped notification of another saved organization makes it
// the current one, and a sign-out request forgets the organization and drops the robot-server link. Runs on
// the main executor.

#include "core/app/AppState.h"
#include "core/models/RobotServerConnectionConfig.h"
#include "core/robotlink/IMultiRobotComsClient.h"
#include "core/services/IUtilityService.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/IClock.h"
#include "core/utility/MainExecutor.h"

#include <chrono>

namespace tallyvane::upkeep {

struct OrganizationSwitcherOptions {
    // How long a tap waits for the stored settings to be loaded before it is dropped.
    std::chrono::milliseconds userSettingsReadyTimeout{5000};
};

class OrganizationSwitcher {
public:
    using Options = OrganizationSwitcherOptions;

    // The collaborators must outlive the main executor's last turn, as the container's singletons do.
    OrganizationSwitcher(services::IUtilityService& utilityService,
                         robotlink::IMultiRobotComsClient& multiRobotComsClient,
                         tallyvane::app::AppState& appState, utility::MainExecutor main,
                         utility::IClock& clock, Options options = {});
    ~OrganizationSwitcher();
    OrganizationSwitcher(const OrganizationSwitcher&) = delete;
    OrganizationSwitcher& operator=(const OrganizationSwitcher&) = delete;

    // Handles the pending notification taps, one after the other; a second call starts over.
    void start();
    // Stops handling taps; a switch under way ends.
    void stop();

    // Signs the organization of `config` out (a failure there is logged and goes no further), then
    // disconnects the robot server (a failure there is passed on).
    utility::Awaitable<void> signOut(models::RobotServerConnectionConfig config);

private:
    utility::Awaitable<void> collectNotificationClicks();
    utility::Awaitable<void> handleNotificationClick(
        tallyvane::app::AppState::NotificationPayload payloadData);
    utility::Awaitable<bool> waitForUserSettingsReady(std::chrono::milliseconds timeout);
    utility::Awaitable<void> switchTo(models::RobotServerConnectionConfig config, std::string organizationId);

    services::IUtilityService& m_utilityService;
    robotlink::IMultiRobotComsClient& m_multiRobotComsClient;
    tallyvane::app::AppState& m_appState;
    const utility::MainExecutor m_main;
    utility::IClock& m_clock;
    const Options m_options;

    utility::CoroutineScope m_scope;
};

}  // namespace tallyvane::upkeep
