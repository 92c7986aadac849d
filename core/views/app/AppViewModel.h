#pragma once
// The root screen's view model and the spine of the running app: keeps the robot-server link, the selected
// organization and the push-token registration in step with the stored settings, forwards the robot
// server's own messages, mirrors reachability and link status into the state store, and runs the
// foreground loops (discovery, connection supervision, push token, remote configuration) between resume and
// pause. Lives on the main executor; its tasks run there too, blocking calls go to the I/O pool.

#include "core/app/AppState.h"
#include "core/cloud/IAuthGrpcService.h"
#include "core/cloud/IContactGrpcService.h"
#include "core/cloud/IPrintGrpcService.h"
#include "core/config/Platform.h"
#include "core/models/RobotServerConnectionConfig.h"
#include "core/network/INetworkMonitor.h"
#include "core/printing/IPrinterService.h"
#include "core/remote/FirebaseUtils.h"
#include "core/robotlink/IMdnsService.h"
#include "core/robotlink/IMultiRobotComsClient.h"
#include "core/services/IUtilityService.h"
#include "core/storage/DataStoreRepository.h"
#include "core/utility/CancellableTimer.h"
#include "core/utility/CoroutineContextProvider.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/EventStream.h"
#include "core/utility/IClock.h"
#include "core/utility/ObservableValue.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "core/views/app/AppViewModelFlags.h"
#include "core/views/app/AppViewModelState.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace tallyvane::views::app {

struct AppViewModelOptions {
    std::chrono::milliseconds discoveryPeriod{3000};
    std::chrono::milliseconds connectionCheckPeriod{1000};
    std::chrono::milliseconds tabRefreshPeriod{1000};
    std::chrono::milliseconds pushTokenDelay{0};
    std::chrono::milliseconds pushTokenPeriod{86'400'000};
    std::chrono::milliseconds remoteConfigRefreshInterval{3'600'000};
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds userSettingsReadyTimeout{5000};
    std::chrono::milliseconds localNetworkPermissionDelay{1000};
    std::int32_t pushTokenAttempts = 3;
    std::chrono::milliseconds pushTokenRetryDelay{3000};
};

// A connection to the venue's robot server: service name and password both hold more than white space.
bool isRobotServerConfig(const models::RobotServerConnectionConfig& config);
// A connection to the organization's cloud account: the access code holds more than white space.
bool hasAccessCode(const models::RobotServerConnectionConfig& config);

class AppViewModel final : public ViewModelWithLifecycle {
public:
    using StateType = AppViewModelState;
    using Options = AppViewModelOptions;
    using Companion = AppViewModelFlags;

    // Wires everything and returns without waiting for any task. The collaborators, the state store and the
    // flags must outlive the main executor's last turn, as the container's singletons do.
    AppViewModel(services::IUtilityService& utilityService,
                 robotlink::IMultiRobotComsClient& multiRobotComsClient,
                 network::INetworkMonitor& networkMonitor, robotlink::IMdnsService& mdnsService,
                 cloud::IContactGrpcService& contactGrpcService, cloud::IAuthGrpcService& authGrpcService,
                 cloud::IPrintGrpcService& printGrpcService,
                 storage::DataStoreRepository& dataStoreRepository, printing::IPrinterService& printerService,
                 tallyvane::app::AppState& appState, remote::FirebaseUtils& firebaseUtils,
                 Companion& companion, utility::CoroutineContextProvider contexts, utility::IClock& clock,
                 config::Platform platform = config::Platform::Linux, Options options = {});
    ~AppViewModel() override;

    const utility::ObservableValue<AppViewModelState>& state() const;
    // Readable error texts for the snackbar; an emission waits for the current collectors.
    utility::EventStream<std::string>& snackbarError() const;
    // The root screen's local-network permission requests.
    utility::EventStream<bool>& requestedLocalNetworkPermission() const;

    void onDestroy() override;
    void onPause() override;
    void onResume() override;

private:
    // What the running tasks touch; they share it, so a task that resumes once more after the view model is
    // gone finds it alive.
    struct Core;

    void removeListeners();
    void startMdnsDiscoveryTimer();
    void stopMdnsDiscoveryTimer();
    void startCheckRestartConnectionsTimer();
    void stopCheckRestartConnectionsTimer();
    void startMiscellaneousTimer();
    void startRemoteConfigRefreshLoop();

    std::shared_ptr<Core> m_core;
    robotlink::IMultiRobotComsClient::ServerMessageListener m_serverMessageListener;
    robotlink::IMultiRobotComsClient::ClientErrorListener m_errorListener;
    robotlink::IMultiRobotComsClient::ConnectionStatusListener m_connectionStatusListener;
    bool m_listenersRegistered = false;

    utility::CoroutineScope m_checkRestartConnectionsScope;
    utility::CoroutineScope m_mdnsDiscoveryTimerScope;
    std::unique_ptr<utility::CancellableTimer> m_miscellaneousTimer;
    std::unique_ptr<utility::CancellableTimer> m_remoteConfigRefreshTimer;
};

}  // namespace tallyvane::views::app
