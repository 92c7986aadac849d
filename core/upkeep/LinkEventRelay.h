#pragma once
// Passes on what the robot-server client and the network monitor report: the robot server's own messages
// (help requests become pending tasks, texts become notifications), the client's failures as readable texts,
// and the link status and network reachability into the state store. Runs on the main executor; the client
// may report from any thread.

#include "core/app/AppState.h"
#include "core/network/INetworkMonitor.h"
#include "core/robotlink/IMultiRobotComsClient.h"
#include "core/services/IUtilityService.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/EventStream.h"
#include "core/utility/MainExecutor.h"

#include <exception>
#include <memory>
#include <string>

namespace tallyvane::upkeep {

class LinkEventRelay {
public:
    // The collaborators must outlive the main executor's last turn, as the container's singletons do.
    LinkEventRelay(robotlink::IMultiRobotComsClient& multiRobotComsClient,
                   network::INetworkMonitor& networkMonitor, services::IUtilityService& utilityService,
                   tallyvane::app::AppState& appState, utility::MainExecutor main);
    ~LinkEventRelay();
    LinkEventRelay(const LinkEventRelay&) = delete;
    LinkEventRelay& operator=(const LinkEventRelay&) = delete;

    // Registers with the client and follows the network; a second call starts over.
    void start();
    // Leaves the client and the network; what arrives later is dropped.
    void stop();

    // The client's failures as readable texts; an emission waits for the current collectors.
    utility::EventStream<std::string>& clientErrors() { return m_clientErrors; }

private:
    utility::Awaitable<void> handleServerMessage(robotlink::ZorvServerMessage message);
    utility::Awaitable<void> showClientError(std::exception_ptr error);
    utility::Awaitable<void> mirrorNetworkConnection();
    void removeListeners();

    robotlink::IMultiRobotComsClient& m_multiRobotComsClient;
    network::INetworkMonitor& m_networkMonitor;
    services::IUtilityService& m_utilityService;
    tallyvane::app::AppState& m_appState;
    const utility::MainExecutor m_main;

    utility::EventStream<std::string> m_clientErrors;
    utility::CoroutineScope m_scope;
    // Held while the relay exists: a report posted to the main executor finds the relay through it.
    std::shared_ptr<LinkEventRelay*> m_self;
    robotlink::IMultiRobotComsClient::ServerMessageListener m_serverMessageListener;
    robotlink::IMultiRobotComsClient::ClientErrorListener m_errorListener;
    robotlink::IMultiRobotComsClient::ConnectionStatusListener m_connectionStatusListener;
    bool m_listenersRegistered = false;
};

}  // namespace tallyvane::upkeep
