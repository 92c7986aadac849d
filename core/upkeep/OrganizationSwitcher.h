#pragma once
// Changes the organization the app works for: a tapped notification of another saved organization makes it
// the current one, and a sign-out request forgets the organization and drops the robot-server link (telling
// staff why, when the venue's server refused the stored password). Runs on the main executor.

#include "core/app/AppState.h"
#include "core/models/RobotServerConnectionConfig.h"
#include "core/models/SignOutRequest.h"
#include "core/resources/IStringTable.h"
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
                         tallyvane::app::AppState& appState, const resources::IStringTable& strings,
                         utility::MainExecutor main, utility::IClock& clock, Options options = {});
    ~OrganizationSwitcher();
    OrganizationSwitcher(const OrganizationSwitcher&) = delete;
    OrganizationSwitcher& operator=(const OrganizationSwitcher&) = delete;

    // Handles the pending notification taps, one after the other; a second call starts over.
    void start();
    // Stops handling taps; a switch under way ends.
    void stop();

    // Signs the organization of the request's connection out (a failure there is logged and goes no
    // further), then disconnects the robot server (a failure there is passed on). A connection whose server
    // refused its password leaves a message above every screen saying so and what to do, whether or not the
    // sign-out could be stored: the link is gone either way.
    utility::Awaitable<void> signOut(models::SignOutRequest request);

private:
    void tellPasswordRefused(const models::RobotServerConnectionConfig& config);
    utility::Awaitable<void> collectNotificationClicks();
    utility::Awaitable<void> handleNotificationClick(
        tallyvane::app::AppState::NotificationPayload payloadData);
    utility::Awaitable<bool> waitForUserSettingsReady(std::chrono::milliseconds timeout);
    utility::Awaitable<void> switchTo(models::RobotServerConnectionConfig config, std::string organizationId);

    services::IUtilityService& m_utilityService;
    robotlink::IMultiRobotComsClient& m_multiRobotComsClient;
    tallyvane::app::AppState& m_appState;
    const resources::IStringTable& m_strings;
    const utility::MainExecutor m_main;
    utility::IClock& m_clock;
    const Options m_options;

    utility::CoroutineScope m_scope;
};

}  // namespace tallyvane::upkeep
