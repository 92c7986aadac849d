#include "core/views/app/AppViewModel.h"

#include "core/storage/RunOnIo.h"
#include "core/utility/Log.h"
#include "core/utility/Retry.h"
#include "core/utility/TextForm.h"
#include "core/utility/TimeoutException.h"
#include "core/utility/Utility.h"
#include "core/utility/WithTimeout.h"
#include "core/views/app/ServiceAddresses.h"

#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>

namespace tallyvane::views::app {

namespace asio = utility::asio;
using models::RobotServerConnectionConfig;
using robotlink::ZorvClientConnectionStatusEnum;
using utility::Awaitable;
using utility::Log;

namespace {

bool isNotBlank(const std::optional<std::string>& text) {
    return text &&
           std::any_of(text->begin(), text->end(), [](unsigned char c) { return std::isspace(c) == 0; });
}

bool showsRobotTabs(const std::optional<RobotServerConnectionConfig>& config) {
    return config && isRobotServerConfig(*config);
}

bool showsPrintsTab(const std::optional<RobotServerConnectionConfig>& config) {
    return showsRobotTabs(config) || (config && hasAccessCode(*config));
}

// True when the running coroutine itself was cancelled, as opposed to an operation it awaited failing with
// a cancellation of its own.
Awaitable<bool> cancelledHere() {
    auto state = co_await asio::this_coro::cancellation_state;
    co_return state.cancelled() != asio::cancellation_type::none;
}

// Calls `onValue` with the current value of `source` and then with every later distinct value, one at a time;
// a value that arrives while the previous one is handled replaces any other waiting one. Runs until the
// calling coroutine is cancelled.
template <typename T, typename OnValue>
Awaitable<void> collectValues(const utility::ObservableValue<T>& source, OnValue onValue) {
    auto executor = co_await asio::this_coro::executor;
    struct Inbox {
        explicit Inbox(utility::Executor e) : signal(std::move(e), 1) {}
        std::optional<T> latest;
        asio::experimental::channel<utility::Executor, void(boost::system::error_code)> signal;
    };
    auto inbox = std::make_shared<Inbox>(executor);
    // Delivered on a strand of this coroutine's own strand, so the inbox is never touched from two places.
    auto subscription = source.subscribe(executor, [inbox](const T& value) {
        inbox->latest = value;
        inbox->signal.try_send(boost::system::error_code{});
    });
    for (;;) {
        co_await inbox->signal.async_receive(utility::UseAwaitable{});
        if (!inbox->latest) continue;
        T value = std::move(*inbox->latest);
        inbox->latest.reset();
        if constexpr (std::is_void_v<std::invoke_result_t<OnValue&, const T&>>)
            onValue(value);
        else
            co_await onValue(value);
    }
}

}  // namespace

bool isRobotServerConfig(const RobotServerConnectionConfig& config) {
    return isNotBlank(config.serviceName) && isNotBlank(config.password);
}

bool hasAccessCode(const RobotServerConnectionConfig& config) {
    return isNotBlank(config.accessCode);
}

struct AppViewModel::Core : std::enable_shared_from_this<Core> {
    Core(services::IUtilityService& utilityService, robotlink::IMultiRobotComsClient& multiRobotComsClient,
         network::INetworkMonitor& networkMonitor, robotlink::IMdnsService& mdnsService,
         cloud::IContactGrpcService& contactGrpcService, cloud::IAuthGrpcService& authGrpcService,
         cloud::IPrintGrpcService& printGrpcService, storage::DataStoreRepository& dataStoreRepository,
         printing::IPrinterService& printerService, tallyvane::app::AppState& appState,
         remote::FirebaseUtils& firebaseUtils, Companion& companion,
         utility::CoroutineContextProvider contexts, utility::IClock& clock, config::Platform platform,
         Options options)
        : utilityService(utilityService),
          multiRobotComsClient(multiRobotComsClient),
          networkMonitor(networkMonitor),
          mdnsService(mdnsService),
          contactGrpcService(contactGrpcService),
          authGrpcService(authGrpcService),
          printGrpcService(printGrpcService),
          dataStoreRepository(dataStoreRepository),
          printerService(printerService),
          appState(appState),
          firebaseUtils(firebaseUtils),
          companion(companion),
          contexts(std::move(contexts)),
          clock(clock),
          platform(platform),
          options(options),
          mdnsDiscoveryScope(utility::getNewCoroutineScope(this->contexts.main, "mdnsDiscoveryScope")),
          teardownScope(utility::getNewCoroutineScope(this->contexts.main, "AppViewModel teardown")) {}

    services::IUtilityService& utilityService;
    robotlink::IMultiRobotComsClient& multiRobotComsClient;
    network::INetworkMonitor& networkMonitor;
    robotlink::IMdnsService& mdnsService;
    cloud::IContactGrpcService& contactGrpcService;
    cloud::IAuthGrpcService& authGrpcService;
    cloud::IPrintGrpcService& printGrpcService;
    storage::DataStoreRepository& dataStoreRepository;
    printing::IPrinterService& printerService;
    tallyvane::app::AppState& appState;
    remote::FirebaseUtils& firebaseUtils;
    Companion& companion;
    const utility::CoroutineContextProvider contexts;
    utility::IClock& clock;
    const config::Platform platform;
    const Options options;

    utility::ObservableValue<AppViewModelState> state;
    utility::EventStream<std::string> snackbarError;
    utility::EventStream<bool> requestedLocalNetworkPermission;

    // Main thread only: the view model while it exists, whose scope the tasks are launched in.
    AppViewModel* owner = nullptr;
    // The running browse; replaced by the discovery loop, ended with the view model.
    utility::CoroutineScope mdnsDiscoveryScope;
    // Work that must finish after the view model's own scope was cancelled.
    utility::CoroutineScope teardownScope;
    // Touched only by the settings collector, one value after the other.
    std::optional<RobotServerConnectionConfig> lastConnectionConfig;

    // Starts a task in the view model's scope; nothing once the view model is gone. Main thread only.
    template <typename Body>
    void launch(Body body) {
        if (!owner) return;
        owner->viewModelScope().launch(
            [self = shared_from_this(), body = std::move(body)]() -> Awaitable<void> {
                co_await body(*self);
            });
    }

    // Runs `body` on the main thread, from whichever thread the robot-server client reports on.
    template <typename Body>
    static void onMain(const std::weak_ptr<Core>& weak, const utility::Executor& main, Body body) {
        asio::post(main, [weak, body = std::move(body)]() mutable {
            if (auto core = weak.lock()) body(*core);
        });
    }

    void startMdnsDiscovery() {
        // Assigning a new scope cancels the one it replaces, and with it the previous browse.
        mdnsDiscoveryScope = utility::getNewCoroutineScope(contexts.main, "mdnsDiscoveryScope");
        mdnsDiscoveryScope.launch(
            [&service = mdnsService]() -> Awaitable<void> { co_await service.startDiscovery(); });
    }

    void setTabFlags() {
        const auto config = appState.userSettings().currentRobotServerConnectionConfig;
        state.update([&config](AppViewModelState current) {
            current.showRobotTabs = showsRobotTabs(config);
            current.showPrintsTab = showsPrintsTab(config);
            return current;
        });
    }

    Awaitable<void> tabLoop() {
        for (;;) {
            setTabFlags();
            co_await clock.sleepFor(options.tabRefreshPeriod);
        }
    }

    Awaitable<void> collectUserSettings() {
        auto collecting = collectValues(
            appState.userSettingsState, [this](const models::UserSettings& settings) -> Awaitable<void> {
                auto change = handleConnectionConfigChange(settings.currentRobotServerConnectionConfig);
                auto failure = co_await guarded(change);
                if (failure) Log::e("Error handling connection config change", failure);
            });
        co_await std::move(collecting);
    }

    Awaitable<void> collectNotificationClicks() {
        auto collecting = collectValues(
            appState.pendingNotificationClick,
            [this](const std::optional<tallyvane::app::AppState::NotificationPayload>& click)
                -> Awaitable<void> {
                if (!click) co_return;
                auto handling = handleNotificationClick(*click);
                std::exception_ptr failure;
                try {
                    co_await std::move(handling);
                } catch (...) {
                    failure = std::current_exception();
                }
                // Clears only the tap just handled: one that came in meanwhile stays pending for the next
                // pass.
                appState.pendingNotificationClick.update(
                    [&click](const std::optional<tallyvane::app::AppState::NotificationPayload>& current) {
                        return current == click ? std::nullopt : current;
                    });
                if (!failure) co_return;
                const bool cancelled = co_await cancelledHere();
                if (cancelled) std::rethrow_exception(failure);
                // A tap that could not be handled is dropped; later taps are still handled.
                Log::e(utility::readableMessage(failure), failure);
            });
        co_await std::move(collecting);
    }

    Awaitable<void> collectNetworkConnection() {
        auto watching = networkMonitor.watchConnection(
            [&appState = appState](tallyvane::app::NetworkConnection connection) {
                appState.networkConnection.setValue(connection);
            });
        co_await std::move(watching);
    }

    Awaitable<void> collectSignOutRequests() {
        // One request that cannot be carried out must not end the handling of later ones.
        auto collecting = appState.requestToSignOut.collect([this](RobotServerConnectionConfig config) {
            return logFailure(handleSignOut(std::move(config)));
        });
        co_await std::move(collecting);
    }

    Awaitable<void> collectServerConnectionState() {
        auto collecting =
            collectValues(appState.serverConnectionState,
                          [this](const ZorvClientConnectionStatusEnum& status) -> Awaitable<void> {
                              if (status == ZorvClientConnectionStatusEnum::CONNECTED) {
                                  auto refreshing = logFailure(printerService.refreshPrints());
                                  co_await std::move(refreshing);
                              }
                          });
        co_await std::move(collecting);
    }

    Awaitable<void> handleServerMessage(robotlink::ZorvServerMessage message) {
        using Type = robotlink::ZorvServerMessageType;
        if (message.type == Type::ContactHelp && message.contactHelp) {
            appState.addPendingTask(message.contactHelp->pendingTask);
        } else if (message.type == Type::Message && message.message) {
            auto notifying =
                utilityService.sendPushNotification(message.message->title, message.message->message);
            co_await std::move(notifying);
        }
    }

    Awaitable<void> showSnackbarError(std::exception_ptr error) {
        auto emitting = snackbarError.emit(utility::readableMessage(error));
        co_await std::move(emitting);
    }

    Awaitable<void> handleConnectionConfigChange(std::optional<RobotServerConnectionConfig> newConfig) {
        const auto previous = lastConnectionConfig;
        if (newConfig == previous) co_return;
        lastConnectionConfig = newConfig;

        if (!companion.zorvAllowClientToReconnectToServer) {
            co_await sendFbToken();
            co_return;
        }
        if (previous && isRobotServerConfig(*previous)) {
            auto operation = multiRobotComsClient.disconnectFromServer();
            auto failure = co_await guarded(operation);
            if (failure) Log::e("Error disconnecting from previous robot server", failure);
        }
        if (newConfig && isRobotServerConfig(*newConfig)) {
            auto operation = connectToZorvServer();
            auto failure = co_await guarded(operation);
            if (failure) Log::e("Error connecting to robot server after config change", failure);
        } else {
            appState.serverConnectionState.setValue(ZorvClientConnectionStatusEnum::DISCONNECTED);
            auto operation = multiRobotComsClient.disconnectFromServer();
            auto failure = co_await guarded(operation);
            if (failure) Log::e("Error disconnecting from robot server for non-robot config", failure);
        }
        co_await sendFbToken();
    }

    Awaitable<void> handleNotificationClick(tallyvane::app::AppState::NotificationPayload payloadData) {
        Log::i("Notification clicked, Notification payloadData: " + utility::toText(payloadData));
        const bool ready = co_await waitForUserSettingsReady(options.userSettingsReadyTimeout);
        if (!ready) {
            Log::w("User settings not ready; skipping notification click handling");
            co_return;
        }
        const auto entry = payloadData.find("organizationId");
        if (entry == payloadData.end() || !isNotBlank(entry->second)) co_return;
        const std::string organizationId = entry->second;

        const auto settings = appState.userSettings();
        const auto& current = settings.currentRobotServerConnectionConfig;
        if (current && current->organizationId == organizationId) co_return;

        const auto& saved = settings.robotServerConnectionConfigs;
        const auto found = std::find_if(saved.begin(), saved.end(), [&organizationId](const auto& config) {
            return config.organizationId == organizationId;
        });
        if (found == saved.end()) {
            Log::w("No saved organization config found for organizationId=" + organizationId);
            co_return;
        }
        launch([config = *found, organizationId](Core& core) -> Awaitable<void> {
            auto operation = core.utilityService.setRobotServerConnectionConfig(config);
            auto failure = co_await core.guarded(operation);
            // Storing the configuration is what switches the organization: only a stored one is reported.
            if (failure)
                Log::e("Failed to switch to organizationId=" + organizationId, failure);
            else
                Log::i("Switched current organization to organizationId=" + organizationId);
        });
    }

    Awaitable<bool> waitForUserSettingsReady(std::chrono::milliseconds timeout) {
        auto ready = appState.userSettingsState.first([](const models::UserSettings& settings) {
            return settings.currentRobotServerConnectionConfig.has_value() ||
                   !settings.robotServerConnectionConfigs.empty();
        });
        auto waiting = utility::withTimeout(std::move(ready), timeout, clock, "User settings not ready");
        auto failure = co_await guarded(waiting);
        co_return !failure;
    }

    Awaitable<void> handleSignOut(RobotServerConnectionConfig config) {
        auto operation = utilityService.signOutOrganization(config);
        auto failure = co_await guarded(operation);
        if (failure) Log::e("Error during signOutOrganization on unauthenticated", failure);
        co_await multiRobotComsClient.disconnectFromServer();
        const auto current = appState.userSettings().currentRobotServerConnectionConfig;
        state.setValue(AppViewModelState{.showRobotTabs = showsRobotTabs(current),
                                         .showPrintsTab = showsPrintsTab(current),
                                         .showingOnboarding = !current.has_value(),
                                         .checkedShowOnboardingAlertStateOnce = true});
        appState.checkedShowOnboardingAlertStateOnce.setValue(true);
    }

    Awaitable<void> connectToZorvServer() {
        if (!companion.zorvAllowClientToReconnectToServer) co_return;
        const auto config = appState.userSettings().currentRobotServerConnectionConfig;
        if (!config || !isRobotServerConfig(*config)) co_return;
        const auto services = appState.getMdnsServices();
        const auto service = std::find_if(services.begin(), services.end(), [&config](const auto& s) {
            return s.name == *config->serviceName;
        });
        if (service == services.end()) co_return;
        auto lookup = mdnsService.getServiceIpAddress(service->name);
        const auto ip = co_await std::move(lookup);
        if (!isNotBlank(ip)) co_return;
        Log::i("Connecting to server...");
        auto connecting =
            utility::withTimeout(multiRobotComsClient.connectToServer(*config), options.connectTimeout, clock,
                                 "Connecting to the robot server timed out");
        co_await std::move(connecting);
    }

    Awaitable<void> sendFbToken() {
        const auto settings = co_await utilityService.getUserSettings();
        const auto& current = settings.currentRobotServerConnectionConfig;
        if (!current || !hasAccessCode(*current)) co_return;
        auto fetching = storage::runOnIo(
            contexts.io, [&utils = firebaseUtils]() { return utils.getFirebasePushNotificationToken(); });
        const auto token = co_await std::move(fetching);
        if (!token) co_return;

        auto operation = registerToken(*token);
        auto failure = co_await guarded(operation);
        if (failure) Log::e("Failed to send FirebaseMobile to server", failure);
    }

    Awaitable<void> registerToken(std::string token) {
        Log::i("Sending FirebaseMobile to server: ");
        auto adding = utility::retry(
            options.pushTokenAttempts, options.pushTokenRetryDelay.count(),
            [this, &token]() { return contactGrpcService.addMobile(token); }, clock);
        co_await std::move(adding);
        auto storing = dataStoreRepository.setFbMobileTokenSaved(token);
        auto saved = co_await std::move(storing);
        // The store answers with a result, not an exception: a token it did not keep is no success.
        if (!saved) std::rethrow_exception(saved.error());
        Log::i("Successfully sent FirebaseMobile to server");
    }

    Awaitable<void> refreshRemoteConfig() {
        auto fetching =
            storage::runOnIo(contexts.io, [&utils = firebaseUtils]() { utils.fetchRemoteConfig(); });
        auto failure = co_await guarded(fetching);
        if (failure) Log::e("Failed to refresh remote config", failure);
    }

    Awaitable<void> decideOnboarding() {
        bool showOnboarding = true;
        const auto settings = co_await utilityService.getUserSettings();
        const auto& config = settings.currentRobotServerConnectionConfig;
        if (config && isRobotServerConfig(*config)) {
            showOnboarding = false;
            if (platform == config::Platform::iOS) {
                co_await clock.sleepFor(options.localNetworkPermissionDelay);
                co_await requestedLocalNetworkPermission.emit(false);
            }
        } else if (config) {
            showOnboarding = !hasAccessCode(*config);
        }
        state.update([showOnboarding](AppViewModelState current) {
            current.showingOnboarding = showOnboarding;
            current.checkedShowOnboardingAlertStateOnce = true;
            return current;
        });
        appState.checkedShowOnboardingAlertStateOnce.setValue(true);
    }

    Awaitable<void> discoveryLoop() {
        for (;;) {
            const auto current = state.value();
            const bool onboardingPast =
                !current.showingOnboarding && current.checkedShowOnboardingAlertStateOnce;
            if (onboardingPast || appState.localNetworkPermissionGrantedFromSettingsView.value())
                startMdnsDiscovery();
            co_await clock.sleepFor(options.discoveryPeriod);
        }
    }

    Awaitable<void> supervisionLoop() {
        for (;;) {
            const auto config = appState.userSettings().currentRobotServerConnectionConfig;
            std::set<std::string> expected;
            if (config && config->serviceName) {
                const auto services = appState.getMdnsServices();
                const auto service = std::find_if(services.begin(), services.end(), [&config](const auto& s) {
                    return s.name == *config->serviceName;
                });
                if (service != services.end()) {
                    auto lookup = mdnsService.getServiceIpAddress(service->name);
                    const auto lookedUp = co_await std::move(lookup);
                    expected = announcedAddresses(*service, lookedUp);
                }
            }
            // A service announced on several addresses is reached at any of them: only an address outside
            // that set means the link points at the wrong place.
            const auto connectedIp = multiRobotComsClient.getCurrentlyConnectedIp();
            const bool sameIp = expected.empty()
                                    ? !connectedIp.has_value()
                                    : connectedIp && expected.count(normalisedAddress(*connectedIp)) > 0;
            const bool connected =
                multiRobotComsClient.getClientConnectionStatus() == ZorvClientConnectionStatusEnum::CONNECTED;
            if (!(connected && sameIp)) {
                auto operation = connectToZorvServer();
                auto failure = co_await guarded(operation);
                if (failure)
                    Log::e("Error reconnecting to server: " + utility::readableMessage(failure), failure);
            }
            co_await clock.sleepFor(options.connectionCheckPeriod);
        }
    }

    Awaitable<void> pauseConnections() {
        co_await multiRobotComsClient.disconnectFromServer();
        co_await authGrpcService.shutdownChannel();
        co_await contactGrpcService.shutdownChannel();
        co_await printGrpcService.shutdownChannel();
    }

    // Awaits `operation`; a failure other than the running coroutine's own cancellation is logged with its
    // readable text and goes no further.
    static Awaitable<void> logFailure(Awaitable<void> operation) {
        auto failure = co_await guarded(operation);
        if (failure) Log::e(utility::readableMessage(failure), failure);
    }

    // Awaits `operation` (a named local of the caller: g++ 12 mishandles temporaries in a co_await
    // expression); answers its failure, or none. The running coroutine's own cancellation is passed on,
    // never answered as a failure.
    template <typename T>
    static Awaitable<std::exception_ptr> guarded(Awaitable<T>& operation) {
        std::exception_ptr failure;
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(operation);
            else {
                auto result = co_await std::move(operation);
                static_cast<void>(result);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) co_return failure;
        const bool cancelled = co_await cancelledHere();
        if (cancelled) std::rethrow_exception(failure);
        co_return failure;
    }
};

AppViewModel::AppViewModel(
    services::IUtilityService& utilityService, robotlink::IMultiRobotComsClient& multiRobotComsClient,
    network::INetworkMonitor& networkMonitor, robotlink::IMdnsService& mdnsService,
    cloud::IContactGrpcService& contactGrpcService, cloud::IAuthGrpcService& authGrpcService,
    cloud::IPrintGrpcService& printGrpcService, storage::DataStoreRepository& dataStoreRepository,
    printing::IPrinterService& printerService, tallyvane::app::AppState& appState,
    remote::FirebaseUtils& firebaseUtils, Companion& companion, utility::CoroutineContextProvider contexts,
    utility::IClock& clock, config::Platform platform, Options options)
    : ViewModelWithLifecycle(contexts.main),
      m_core(std::make_shared<Core>(utilityService, multiRobotComsClient, networkMonitor, mdnsService,
                                    contactGrpcService, authGrpcService, printGrpcService,
                                    dataStoreRepository, printerService, appState, firebaseUtils, companion,
                                    contexts, clock, platform, options)),
      m_checkRestartConnectionsScope(
          utility::getNewCoroutineScope(contexts.main, "checkRestartConnectionsScope")),
      m_mdnsDiscoveryTimerScope(utility::getNewCoroutineScope(contexts.main, "mdnsDiscoveryTimerScope")) {
    m_core->owner = this;
    m_core->lastConnectionConfig = appState.userSettings().currentRobotServerConnectionConfig;
    onCreate();

    m_core->launch([](Core& core) -> Awaitable<void> {
        // Reading the settings is what makes the utility service publish them into the state store.
        auto settings = co_await core.utilityService.getUserSettings();
        static_cast<void>(settings);
    });

    const std::weak_ptr<Core> weak = m_core;
    const auto main = contexts.main;
    m_serverMessageListener =
        std::make_shared<const std::function<void(const robotlink::ZorvServerMessage&)>>(
            [weak, main](const robotlink::ZorvServerMessage& message) {
                Core::onMain(weak, main, [message](Core& core) {
                    core.launch([message](Core& c) { return c.handleServerMessage(message); });
                });
            });
    m_errorListener = std::make_shared<const std::function<void(const std::exception_ptr&)>>(
        [weak, main](const std::exception_ptr& error) {
            Core::onMain(weak, main, [error](Core& core) {
                core.launch([error](Core& c) { return c.showSnackbarError(error); });
            });
        });
    m_connectionStatusListener = std::make_shared<const std::function<void(ZorvClientConnectionStatusEnum)>>(
        [&appState](ZorvClientConnectionStatusEnum status) {
            appState.serverConnectionState.setValue(status);
        });
    multiRobotComsClient.addServerMessageListener(m_serverMessageListener);
    multiRobotComsClient.addClientErrorListener(m_errorListener);
    multiRobotComsClient.addClientConnectionStatusListener(m_connectionStatusListener);
    m_listenersRegistered = true;

    m_core->launch([](Core& core) { return core.collectUserSettings(); });
    printerService.startMainTask();
    m_core->launch([](Core& core) { return core.collectNotificationClicks(); });
    m_core->launch([](Core& core) { return core.collectNetworkConnection(); });
    m_core->launch([](Core& core) { return core.tabLoop(); });
    m_core->launch([](Core& core) { return core.collectSignOutRequests(); });
    m_core->launch([](Core& core) { return core.collectServerConnectionState(); });
}

AppViewModel::~AppViewModel() {
    removeListeners();
    m_core->owner = nullptr;
    m_core->mdnsDiscoveryScope.cancel();
}

const utility::ObservableValue<AppViewModelState>& AppViewModel::state() const {
    return m_core->state;
}

utility::EventStream<std::string>& AppViewModel::snackbarError() const {
    return m_core->snackbarError;
}

utility::EventStream<bool>& AppViewModel::requestedLocalNetworkPermission() const {
    return m_core->requestedLocalNetworkPermission;
}

void AppViewModel::removeListeners() {
    if (!m_listenersRegistered) return;
    m_listenersRegistered = false;
    auto& client = m_core->multiRobotComsClient;
    client.removeClientErrorListener(m_errorListener);
    client.removeServerMessageListener(m_serverMessageListener);
    client.removeClientConnectionStatusListener(m_connectionStatusListener);
}

void AppViewModel::onDestroy() {
    ViewModelWithLifecycle::onDestroy();
    if (m_remoteConfigRefreshTimer) m_remoteConfigRefreshTimer->cancel();
    m_remoteConfigRefreshTimer.reset();
    removeListeners();
    // The view model's own scope is already cancelled when the owner clears it, so the print service is
    // taken down in a scope of its own; the task keeps that scope alive until the service is done.
    m_core->teardownScope.launch(
        [core = m_core]() -> Awaitable<void> { co_await core->printerService.destroy(); });
}

void AppViewModel::onPause() {
    ViewModelWithLifecycle::onPause();
    m_core->companion.isPaused = true;
    m_core->launch([](Core& core) { return core.pauseConnections(); });
    stopMdnsDiscoveryTimer();
    stopCheckRestartConnectionsTimer();
    if (m_miscellaneousTimer) m_miscellaneousTimer->cancel();
    m_miscellaneousTimer.reset();
    if (m_remoteConfigRefreshTimer) m_remoteConfigRefreshTimer->cancel();
    m_remoteConfigRefreshTimer.reset();
}

void AppViewModel::onResume() {
    ViewModelWithLifecycle::onResume();
    m_core->companion.isPaused = false;
    m_core->launch([](Core& core) { return core.decideOnboarding(); });
    startMdnsDiscoveryTimer();
    startCheckRestartConnectionsTimer();
    startMiscellaneousTimer();
    startRemoteConfigRefreshLoop();
}

void AppViewModel::stopMdnsDiscoveryTimer() {
    m_mdnsDiscoveryTimerScope = utility::getNewCoroutineScope(mainExecutor(), "mdnsDiscoveryTimerScope");
}

void AppViewModel::startMdnsDiscoveryTimer() {
    stopMdnsDiscoveryTimer();
    m_mdnsDiscoveryTimerScope.launch(
        [core = m_core]() -> Awaitable<void> { co_await core->discoveryLoop(); });
}

void AppViewModel::stopCheckRestartConnectionsTimer() {
    m_checkRestartConnectionsScope =
        utility::getNewCoroutineScope(mainExecutor(), "checkRestartConnectionsScope");
}

void AppViewModel::startCheckRestartConnectionsTimer() {
    stopCheckRestartConnectionsTimer();
    m_checkRestartConnectionsScope.launch(
        [core = m_core]() -> Awaitable<void> { co_await core->supervisionLoop(); });
}

void AppViewModel::startMiscellaneousTimer() {
    if (m_miscellaneousTimer) m_miscellaneousTimer->cancel();
    m_miscellaneousTimer.reset();
    const auto& options = m_core->options;
    m_miscellaneousTimer = std::make_unique<utility::CancellableTimer>(
        mainExecutor(), m_core->clock, options.pushTokenDelay.count(), options.pushTokenPeriod.count(),
        [core = m_core.get()] { core->launch([](Core& c) { return c.sendFbToken(); }); });
    m_miscellaneousTimer->start();
}

void AppViewModel::startRemoteConfigRefreshLoop() {
    if (m_remoteConfigRefreshTimer) m_remoteConfigRefreshTimer->cancel();
    m_remoteConfigRefreshTimer.reset();
    const auto interval = m_core->options.remoteConfigRefreshInterval.count();
    m_remoteConfigRefreshTimer = std::make_unique<utility::CancellableTimer>(
        mainExecutor(), m_core->clock, interval, interval,
        [core = m_core.get()] { core->launch([](Core& c) { return c.refreshRemoteConfig(); }); });
    m_remoteConfigRefreshTimer->start();
}

}  // namespace tallyvane::views::app
