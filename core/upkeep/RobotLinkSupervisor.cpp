/*
 * Runs three activities over the shared state store: a collector that reacts to changes of the
 * current connection, a discovery loop that restarts the mDNS browse, and a supervision loop that
 * compares the link with the announced addresses. The collector and the supervision loop both
 * connect through connectToZorvServer(), which records the reason for a failure in linkProblem.
 * start() opens the scope that the collector and the closing work of pause() run in, so it comes
 * before resume() and pause(). Each kind of work has its own scope, so the loops can end while the
 * collector goes on.
 */
#include "core/upkeep/RobotLinkSupervisor.h"

#include "core/models/ZorvClientConnectionStatusEnum.h"
#include "core/upkeep/CollectValues.h"
#include "core/upkeep/ConnectionConfigTerms.h"
#include "core/upkeep/LinkProblems.h"
#include "core/upkeep/ServiceAddresses.h"
#include "core/utility/FailureOf.h"
#include "core/utility/Log.h"
#include "core/utility/Utility.h"
#include "core/utility/WithTimeout.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

namespace tallyvane::upkeep {

using models::RobotServerConnectionConfig;
using models::ZorvClientConnectionStatusEnum;
using utility::Awaitable;
using utility::Log;

namespace {

// Named as the root screen's scope this work ran in before, so an escaping failure reads the same.
constexpr const char* kScopeName = "viewModelScope";

}  // namespace

RobotLinkSupervisor::RobotLinkSupervisor(services::IUtilityService& utilityService,
                                         robotlink::IMultiRobotComsClient& multiRobotComsClient,
                                         robotlink::IMdnsService& mdnsService,
                                         cloud::IAuthGrpcService& authGrpcService,
                                         cloud::IContactGrpcService& contactGrpcService,
                                         cloud::IPrintGrpcService& printGrpcService,
                                         tallyvane::app::AppState& appState, PushTokenKeeper& pushTokenKeeper,
                                         const std::atomic<bool>& reconnectAllowed,
                                         utility::MainExecutor main, utility::IClock& clock, Options options)
    : m_utilityService(utilityService),
      m_multiRobotComsClient(multiRobotComsClient),
      m_mdnsService(mdnsService),
      m_authGrpcService(authGrpcService),
      m_contactGrpcService(contactGrpcService),
      m_printGrpcService(printGrpcService),
      m_appState(appState),
      m_pushTokenKeeper(pushTokenKeeper),
      m_reconnectAllowed(reconnectAllowed),
      m_main(std::move(main)),
      m_clock(clock),
      m_options(options),
      m_scope(utility::getNewCoroutineScope(m_main, kScopeName)),
      m_mdnsDiscoveryTimerScope(utility::getNewCoroutineScope(m_main, "mdnsDiscoveryTimerScope")),
      m_checkRestartConnectionsScope(utility::getNewCoroutineScope(m_main, "checkRestartConnectionsScope")),
      m_mdnsDiscoveryScope(utility::getNewCoroutineScope(m_main, "mdnsDiscoveryScope")) {
    // The member needs a scope from the beginning, but work belongs in it only from start() on,
    // which assigns a fresh one.
    m_scope.cancel();
}

// The launched coroutines hold `this`, so their scopes are cancelled before the members go.
RobotLinkSupervisor::~RobotLinkSupervisor() {
    stop();
}

void RobotLinkSupervisor::start() {
    m_scope = utility::getNewCoroutineScope(m_main, kScopeName);
    m_searchingSince = m_clock.now();
    // Taken before the collector starts, so a first value equal to it is no change. If the store
    // holds no connection yet, the one loaded later differs from it and is handled as a change.
    m_lastConnectionConfig = m_appState.userSettings().currentRobotServerConnectionConfig;
    m_scope.launch([this]() -> Awaitable<void> {
        // Reading the settings is what makes the utility service publish them into the state store.
        auto settings = co_await m_utilityService.getUserSettings();
        static_cast<void>(settings);
    });
    m_scope.launch([this]() { return collectUserSettings(); });
}

// stopLoops() has to come first: it raises the generation that the new discovery loop then
// captures. If a first resume() captures 1 and a pause() raises the counter to 2, a late wake-up
// still carrying 1 ends itself.
void RobotLinkSupervisor::resume(std::function<bool()> discoveryAllowed) {
    stopLoops();
    m_searchingSince = m_clock.now();
    m_mdnsDiscoveryTimerScope.launch(
        [this, gate = std::move(discoveryAllowed), generation = m_loopGeneration]() {
            return discoveryLoop(gate, generation);
        });
    m_checkRestartConnectionsScope.launch([this]() { return supervisionLoop(); });
}

// The closing work runs in m_scope because stopLoops() replaces only the scopes of the two loops;
// launched in one of those, it would be cancelled straight away.
void RobotLinkSupervisor::pause() {
    m_scope.launch([this]() { return pauseConnections(); });
    stopLoops();
}

void RobotLinkSupervisor::stop() {
    stopLoops();
    m_scope.cancel();
    m_mdnsDiscoveryScope.cancel();
}

// Leaves fresh, empty scopes behind, so resume() can launch into them at once. The running browse
// and m_scope are not touched.
void RobotLinkSupervisor::stopLoops() {
    ++m_loopGeneration;
    // Assigning a new scope cancels the one it replaces.
    m_mdnsDiscoveryTimerScope = utility::getNewCoroutineScope(m_main, "mdnsDiscoveryTimerScope");
    m_checkRestartConnectionsScope = utility::getNewCoroutineScope(m_main, "checkRestartConnectionsScope");
}

void RobotLinkSupervisor::startMdnsDiscovery() {
    // Assigning a new scope cancels the one it replaces, and with it the previous browse.
    m_mdnsDiscoveryScope = utility::getNewCoroutineScope(m_main, "mdnsDiscoveryScope");
    m_mdnsDiscoveryScope.launch(
        [&service = m_mdnsService]() -> Awaitable<void> { co_await service.startDiscovery(); });
}

Awaitable<void> RobotLinkSupervisor::collectUserSettings() {
    auto collecting = collectValues(
        m_appState.userSettingsState, [this](const models::UserSettings& settings) -> Awaitable<void> {
            auto change = handleConnectionConfigChange(settings.currentRobotServerConnectionConfig);
            // Each change is guarded on its own, so one that fails is logged and the collector
            // still handles the next value.
            auto failure = co_await utility::failureOf(std::move(change));
            if (failure) Log::e("Error handling connection config change", failure);
        });
    co_await std::move(collecting);
}

// Order matters here: old venue data goes first, then the old link, then the new link is tried,
// and the push token comes last. Failures of the link steps are logged rather than thrown, so the
// later steps still run.
Awaitable<void> RobotLinkSupervisor::handleConnectionConfigChange(
    std::optional<RobotServerConnectionConfig> newConfig) {
    const auto previous = m_lastConnectionConfig;
    if (newConfig == previous) co_return;
    // Recorded before the first suspension, so settings published again with the same connection
    // return early even if a step below fails; a failed connect is left to the supervision loop to
    // repeat.
    m_lastConnectionConfig = newConfig;
    // Another venue: nothing its predecessor's server sent may show under it, not even for a moment. A
    // change within the same venue (a password, a name, the organization learnt from a print) keeps it.
    if (!isSameVenue(previous, newConfig)) {
        // The new venue's server gets the full notFoundAfter span before it can be reported as not
        // found.
        m_searchingSince = m_clock.now();
        co_await m_appState.forgetVenueData();
    }

    // When the link may not be touched here, the push token is still registered for the new
    // connection.
    if (!m_reconnectAllowed) {
        co_await m_pushTokenKeeper.sendFbToken();
        co_return;
    }
    if (previous && isRobotServerConfig(*previous)) {
        auto operation = m_multiRobotComsClient.disconnectFromServer();
        auto failure = co_await utility::failureOf(std::move(operation));
        if (failure) Log::e("Error disconnecting from previous robot server", failure);
    }
    if (newConfig && isRobotServerConfig(*newConfig)) {
        // The connection is read again from the state store instead of passed in, so if the
        // settings moved on during the awaits above, the latest one is tried.
        auto operation = connectToZorvServer();
        auto failure = co_await utility::failureOf(std::move(operation));
        if (failure) Log::e("Error connecting to robot server after config change", failure);
    } else {
        // With no robot server to join, the state shows DISCONNECTED before the disconnect is
        // awaited, and keeps it if that fails.
        m_appState.serverConnectionState.setValue(ZorvClientConnectionStatusEnum::DISCONNECTED);
        auto operation = m_multiRobotComsClient.disconnectFromServer();
        auto failure = co_await utility::failureOf(std::move(operation));
        if (failure) Log::e("Error disconnecting from robot server for non-robot config", failure);
    }
    co_await m_pushTokenKeeper.sendFbToken();
}

// A normal return does not mean connected: it also covers reconnecting not being allowed, a
// connection without a robot server, and a server not found. Other failures are recorded in
// linkProblem and rethrown, so callers wrap the call in failureOf.
Awaitable<void> RobotLinkSupervisor::connectToZorvServer() {
    if (!m_reconnectAllowed) co_return;
    // A copy, needed after the await to tell whether the settings still name the connection that
    // was tried; connectToDiscoveredServer() also refers to it while it runs.
    const auto config = m_appState.userSettings().currentRobotServerConnectionConfig;
    if (!config || !isRobotServerConfig(*config)) {
        m_appState.linkProblem.setValue(models::LinkProblem::NONE);
        co_return;
    }
    auto connecting = connectToDiscoveredServer(*config);
    auto failure = co_await utility::failureOf(std::move(connecting));
    if (!failure) co_return;
    // Only while the connection tried is still the current one: a late failure of the previous venue's
    // server says nothing about the new one.
    if (!utility::isCancellation(failure) &&
        m_appState.userSettings().currentRobotServerConnectionConfig == config)
        m_appState.linkProblem.setValue(linkProblemOf(failure));
    std::rethrow_exception(failure);
}

// Dereferences serviceName without a check, so it must only get a config that passed
// isRobotServerConfig(). The looked-up address merely decides whether an attempt is worthwhile;
// connectToServer() receives the config itself.
Awaitable<void> RobotLinkSupervisor::connectToDiscoveredServer(const RobotServerConnectionConfig& config) {
    const auto services = m_appState.getMdnsServices();
    const auto service = std::find_if(services.begin(), services.end(),
                                      [&config](const auto& s) { return s.name == *config.serviceName; });
    if (service == services.end()) {
        reportNotFound();
        co_return;
    }
    auto lookup = m_mdnsService.getServiceIpAddress(service->name);
    const auto ip = co_await std::move(lookup);
    if (!isNotBlank(ip)) {
        reportNotFound();
        co_return;
    }
    Log::i("Connecting to server...");
    // A failure or timeout leaves by exception at the await, so linkProblem is cleared only after
    // a connect that finished within connectTimeout.
    auto connecting =
        utility::withTimeout(m_multiRobotComsClient.connectToServer(config), m_options.connectTimeout,
                             m_clock, "Connecting to the robot server timed out");
    co_await std::move(connecting);
    m_appState.linkProblem.setValue(models::LinkProblem::NONE);
}

// With the default of 6000 ms, a search begun at 10,000 ms reports nothing at 15,999 and NOT_FOUND
// from 16,000 on. Before that, linkProblem keeps its earlier value.
void RobotLinkSupervisor::reportNotFound() {
    // A browse just started has not had its chance yet: until then nothing is said against the server.
    if (m_clock.now() - m_searchingSince >= m_options.notFoundAfter)
        m_appState.linkProblem.setValue(models::LinkProblem::NOT_FOUND);
}

Awaitable<void> RobotLinkSupervisor::pauseConnections() {
    co_await m_multiRobotComsClient.disconnectFromServer();
    co_await m_authGrpcService.shutdownChannel();
    co_await m_contactGrpcService.shutdownChannel();
    co_await m_printGrpcService.shutdownChannel();
}

Awaitable<void> RobotLinkSupervisor::discoveryLoop(std::function<bool()> discoveryAllowed,
                                                   std::uint64_t generation) {
    for (;;) {
        // Checked after each sleep and before the gate is called. A gate that says no does not end
        // the loop: it is asked again next period, so a permission granted later is noticed.
        if (generation != m_loopGeneration) co_return;
        if (discoveryAllowed() || m_appState.localNetworkPermissionGrantedFromSettingsView.value())
            startMdnsDiscovery();
        co_await m_clock.sleepFor(m_options.discoveryPeriod);
    }
}

// Connect attempts are awaited here, so those of this loop never overlap, and the period counts
// from the end of a pass: an attempt that times out after 5000 ms is followed by the next about
// 6000 ms after it began.
Awaitable<void> RobotLinkSupervisor::supervisionLoop() {
    for (;;) {
        const auto config = m_appState.userSettings().currentRobotServerConnectionConfig;
        std::set<std::string> expected;
        if (config && config->serviceName) {
            // The local copy of the list keeps the iterator valid across the address lookup, while
            // discovery may change the stored list.
            const auto services = m_appState.getMdnsServices();
            const auto service = std::find_if(services.begin(), services.end(), [&config](const auto& s) {
                return s.name == *config->serviceName;
            });
            if (service != services.end()) {
                auto lookup = m_mdnsService.getServiceIpAddress(service->name);
                const auto lookedUp = co_await std::move(lookup);
                expected = announcedAddresses(*service, lookedUp);
            }
        }
        // A service announced on several addresses is reached at any of them: only an address outside that
        // set means the link points at the wrong place.
        const auto connectedIp = m_multiRobotComsClient.getCurrentlyConnectedIp();
        // An empty set means no address is known for the server; the link then matches only if it
        // has no address either. Otherwise connectToZorvServer() runs and sorts out the case,
        // clearing linkProblem or reporting the server as not found.
        const bool sameIp = expected.empty()
                                ? !connectedIp.has_value()
                                : connectedIp && expected.count(normalisedAddress(*connectedIp)) > 0;
        const bool connected =
            m_multiRobotComsClient.getClientConnectionStatus() == ZorvClientConnectionStatusEnum::CONNECTED;
        if (!(connected && sameIp)) {
            auto operation = connectToZorvServer();
            auto failure = co_await utility::failureOf(std::move(operation));
            if (failure)
                Log::e("Error reconnecting to server: " + utility::readableMessage(failure), failure);
        }
        co_await m_clock.sleepFor(m_options.connectionCheckPeriod);
    }
}

}  // namespace tallyvane::upkeep
