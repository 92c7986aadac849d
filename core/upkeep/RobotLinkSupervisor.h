#pragma once
// Keeps the robot-server link in step with the stored settings: follows each change of the current connection
// (forgetting what the previous venue's server sent, leaving that server, joining the new one, then
// registering the push token), and while the app is in the foreground browses for robot servers and checks
// the link every period; in the background it closes the link and the cloud channels. Each attempt to reach
// the server leaves in the state store why the link is down, if it is. Runs on the main executor.

#include "core/app/AppState.h"
#include "core/cloud/IAuthGrpcService.h"
#include "core/cloud/IContactGrpcService.h"
#include "core/cloud/IPrintGrpcService.h"
#include "core/models/RobotServerConnectionConfig.h"
#include "core/robotlink/IMdnsService.h"
#include "core/robotlink/IMultiRobotComsClient.h"
#include "core/services/IUtilityService.h"
#include "core/upkeep/PushTokenKeeper.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/IClock.h"
#include "core/utility/MainExecutor.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace tallyvane::upkeep {

struct RobotLinkSupervisorOptions {
    std::chrono::milliseconds discoveryPeriod{3000};
    std::chrono::milliseconds connectionCheckPeriod{1000};
    std::chrono::milliseconds connectTimeout{5000};
    // How long the browsing may take to find the server before it counts as not found on the network: two
    // discovery rounds, since a daemon just started may need more than one (three seconds and more).
    std::chrono::milliseconds notFoundAfter{6000};
};

class RobotLinkSupervisor {
public:
    using Options = RobotLinkSupervisorOptions;

    // `reconnectAllowed` says whether the link may be connected and disconnected here at all. The
    // collaborators must outlive the main executor's last turn, as the container's singletons do.
    RobotLinkSupervisor(services::IUtilityService& utilityService,
                        robotlink::IMultiRobotComsClient& multiRobotComsClient,
                        robotlink::IMdnsService& mdnsService, cloud::IAuthGrpcService& authGrpcService,
                        cloud::IContactGrpcService& contactGrpcService,
                        cloud::IPrintGrpcService& printGrpcService, tallyvane::app::AppState& appState,
                        PushTokenKeeper& pushTokenKeeper, const std::atomic<bool>& reconnectAllowed,
                        utility::MainExecutor main, utility::IClock& clock, Options options = {});
    ~RobotLinkSupervisor();
    RobotLinkSupervisor(const RobotLinkSupervisor&) = delete;
    RobotLinkSupervisor& operator=(const RobotLinkSupervisor&) = delete;

    // Loads the stored settings (loading publishes them into the state store) and from then on follows each
    // change of the current connection; the connection current now counts as followed already.
    void start();
    // Browses every period while `discoveryAllowed()` holds or the local-network permission was granted from
    // the settings, and reconnects every period while the link is down or points outside the addresses the
    // server is announced at. A second call starts both loops over.
    void resume(std::function<bool()> discoveryAllowed);
    // Ends both loops and closes the link and the cloud channels. The last browse goes on until a later pass
    // replaces it.
    void pause();
    // Ends everything start() and resume() began, the last browse included.
    void stop();

private:
    utility::Awaitable<void> collectUserSettings();
    utility::Awaitable<void> handleConnectionConfigChange(
        std::optional<models::RobotServerConnectionConfig> newConfig);
    utility::Awaitable<void> connectToZorvServer();
    utility::Awaitable<void> connectToDiscoveredServer(const models::RobotServerConnectionConfig& config);
    // The current connection's server is not (or not yet) known on the network.
    void reportNotFound();
    utility::Awaitable<void> pauseConnections();
    utility::Awaitable<void> discoveryLoop(std::function<bool()> discoveryAllowed, std::uint64_t generation);
    utility::Awaitable<void> supervisionLoop();
    void startMdnsDiscovery();
    void stopLoops();

    services::IUtilityService& m_utilityService;
    robotlink::IMultiRobotComsClient& m_multiRobotComsClient;
    robotlink::IMdnsService& m_mdnsService;
    cloud::IAuthGrpcService& m_authGrpcService;
    cloud::IContactGrpcService& m_contactGrpcService;
    cloud::IPrintGrpcService& m_printGrpcService;
    tallyvane::app::AppState& m_appState;
    PushTokenKeeper& m_pushTokenKeeper;
    const std::atomic<bool>& m_reconnectAllowed;
    const utility::MainExecutor m_main;
    utility::IClock& m_clock;
    const Options m_options;

    // Following the settings and closing connections: from start() to stop().
    utility::CoroutineScope m_scope;
    utility::CoroutineScope m_mdnsDiscoveryTimerScope;
    utility::CoroutineScope m_checkRestartConnectionsScope;
    // The running browse; replaced by each discovery pass.
    utility::CoroutineScope m_mdnsDiscoveryScope;
    // Counts the starts and ends of the loops: a discovery pass whose wake-up was queued before its loop
    // ended stands down instead of asking a gate whose owner may be gone.
    std::uint64_t m_loopGeneration = 0;
    // Touched only by the settings collector, one value after the other.
    std::optional<models::RobotServerConnectionConfig> m_lastConnectionConfig;
    // Since when the current connection's server has been looked for: the last resume or change of venue.
    utility::IClock::TimePoint m_searchingSince{};
};

}  // namespace tallyvane::upkeep
