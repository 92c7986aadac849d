/*
 * Holds the fakes, builders and fixture that the upkeep tests share. Tests place settings and
 * servers with haveSettings() and discover(), reach a service through its accessor, and read
 * results from public members of the fakes. Work queued on the io_context runs only inside
 * settle(), which advance(), emit() and savedToken() call as well, so a test decides exactly when
 * things happen. The services refer to the fakes and to one another, so the order in which members
 * are declared and services are destroyed matters.
 */
#pragma once
// The upkeep services wired to in-memory collaborators, a real state store, a real preference file in a fresh
// folder, a manual clock and one io_context that plays both the main thread and the I/O pool. The test
// drives them: act, settle(), advance the clock, assert.

#include "core/app/AppState.h"
#include "core/crypto/KeyStore.h"
#include "core/remote/FirebaseUtils.h"
#include "core/storage/DataStoreRepository.h"
#include "core/storage/PreferenceFile.h"
#include "core/upkeep/LinkEventRelay.h"
#include "core/upkeep/OrganizationSwitcher.h"
#include "core/upkeep/PrintServiceKeeper.h"
#include "core/upkeep/PushTokenKeeper.h"
#include "core/upkeep/RemoteConfigRefresher.h"
#include "core/upkeep/RobotLinkSupervisor.h"
#include "core/utility/ManualClock.h"
#include "tests/fakes/FakeCloudServices.h"
#include "tests/fakes/FakeMultiRobotComsClient.h"
#include "tests/fakes/FakePrinterService.h"
#include "tests/fakes/FakeUtilityService.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/models/TestStringTable.h"
#include "tests/support/RecordingLogSink.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tallyvane::upkeep::testing {

namespace asio = utility::asio;
using namespace std::chrono_literals;

// Suspends until the calling coroutine is cancelled.
inline utility::Awaitable<void> untilCancelled() {
    auto executor = co_await asio::this_coro::executor;
    // This timer runs on real time and not on the manual clock, so advance() cannot fire it. Its
    // pending wait does not hold up settle() either, because poll() runs only handlers that are
    // ready.
    asio::steady_timer never(executor, asio::steady_timer::time_point::max());
    co_await never.async_wait(utility::UseAwaitable{});
}

// The utility service as the real one behaves towards the state store: reading or storing the settings
// publishes them, and signing an organization out forgets it.
class PublishingUtilityService : public fakes::FakeUtilityService {
public:
    // Keeps a reference, so the state store must outlive this service; the fixture declares the
    // store first for that reason.
    explicit PublishingUtilityService(tallyvane::app::AppState& appState) : m_appState(appState) {}

    utility::Awaitable<models::UserSettings> getUserSettings() override {
        // Counted before the read, so an attempt that fails is counted too.
        ++getUserSettingsCount;
        auto settings = co_await FakeUtilityService::getUserSettings();
        m_appState.setUserSettings(settings);
        co_return settings;
    }
    utility::Awaitable<models::UserSettings> updateUserSettings(
        std::function<models::UserSettings(models::UserSettings)> change) override {
        auto updating = FakeUtilityService::updateUserSettings(std::move(change));
        auto settings = co_await std::move(updating);
        // Published only after the change has been stored. If the change throws, the store keeps
        // the settings it had.
        m_appState.setUserSettings(settings);
        co_return settings;
    }
    utility::Awaitable<void> signOutOrganization(
        std::optional<models::RobotServerConnectionConfig> config) override {
        auto recording = FakeUtilityService::signOutOrganization(config);
        co_await std::move(recording);
        // The call has been recorded by now, so a test can see that a sign-out was asked for and
        // refused. The saved configurations are left untouched, as the forgetting comes after this
        // line.
        if (failSignOut) throw std::runtime_error("sign-out refused");
        auto forgetting = clearRobotServerConnectionConfigs();
        co_await std::move(forgetting);
    }

    std::atomic<int> getUserSettingsCount = 0;
    bool failSignOut = false;

private:
    tallyvane::app::AppState& m_appState;
};

// The robot-server client fake, able to refuse a disconnect.
class RobotClient : public fakes::FakeMultiRobotComsClient {
public:
    utility::Awaitable<void> disconnectFromServer() override {
        // Thrown before the base fake is reached, so a refused disconnect leaves the fake's own
        // state as it was.
        if (failDisconnect) throw std::runtime_error("disconnect refused");
        auto disconnecting = FakeMultiRobotComsClient::disconnectFromServer();
        co_await std::move(disconnecting);
    }
    std::atomic<bool> failDisconnect = false;
};

// The print service fake, able to fail a refresh.
class PrinterService : public fakes::FakePrinterService {
public:
    utility::Awaitable<void> refreshPrints() override {
        auto refreshing = FakePrinterService::refreshPrints();
        co_await std::move(refreshing);
        // Unlike the refused disconnect above, the failure comes after the base fake has done its
        // part, so a failing refresh still shows up in refreshCount.
        if (failRefresh) throw std::runtime_error("refresh failed");
    }
    std::atomic<bool> failRefresh = false;
};

// Answers lookups from a table and turns a browse into a coroutine that runs until it is
// cancelled. It never announces anything itself: a test puts discovered services into the state
// store, usually through discover().
class FakeMdnsService : public robotlink::IMdnsService {
public:
    utility::Awaitable<std::optional<std::string>> getServiceIpAddress(std::string serviceName) override {
        auto found = addresses.find(serviceName);
        // A name that is not in the table gives no value, which is how an unknown server looks to
        // the supervisor.
        co_return found == addresses.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    utility::Awaitable<void> startDiscovery() override {
        ++discoveryStarts;
        ++runningBrowses;
        // Lowers the count when the coroutine's frame unwinds. A browse ends by cancellation,
        // which leaves through an exception, so a plain decrement after the wait would never be
        // reached.
        struct Leave {
            std::atomic<int>& running;
            ~Leave() { --running; }
        } leave{runningBrowses};
        co_await untilCancelled();
    }

    std::map<std::string, std::string> addresses;
    // Grows with each browse ever started, while runningBrowses holds only those still under way.
    // A browse that was started and stopped leaves them at 1 and 0.
    std::atomic<int> discoveryStarts = 0;
    std::atomic<int> runningBrowses = 0;
};

class FakeNetworkMonitor : public network::INetworkMonitor {
public:
    utility::Awaitable<void> watchConnection(
        std::function<void(tallyvane::app::NetworkConnection)> onConnection) override {
        auto executor = co_await asio::this_coro::executor;
        // The subscription is a local of the coroutine and is therefore held until the watch is
        // cancelled, which is what the wait on the next line is for.
        auto subscription = current.subscribe(executor, std::move(onConnection));
        co_await untilCancelled();
    }

    // Tests change the network by setting this value; it starts as a working Wi-Fi connection.
    utility::ObservableValue<tallyvane::app::NetworkConnection> current{
        tallyvane::app::NetworkConnection::WIFI};
};

// Counts fetches and returns the same link whatever key is asked for. Defaults are ignored, so a
// test cannot observe them here.
class FakeRemoteConfig : public remote::IRemoteConfig {
public:
    void setDefaults(const std::vector<std::pair<std::string, std::string>>&) override {}
    void fetchAndActivate() override { ++fetchCount; }
    std::string getString(std::string_view) const override { return "https://shop.example/printer"; }

    std::atomic<int> fetchCount = 0;
};

class FakePushTokenProvider : public remote::IPushTokenProvider {
public:
    std::optional<std::string> currentToken() override { return token; }
    // Clearing this stands for a device that has not been given a token yet.
    std::optional<std::string> token = "push-token-1";
};

// A connection to a robot server, told apart by its service name. The access code is absent unless
// given, and tests rely on that: a configuration without a code causes no token registration when
// it becomes current.
inline models::RobotServerConnectionConfig robotConfig(std::string serviceName,
                                                       std::string organizationId = "org-robot",
                                                       std::optional<std::string> accessCode = std::nullopt) {
    return {.serviceName = std::move(serviceName),
            .password = "secret",
            .accessCode = std::move(accessCode),
            .name = "Venue",
            .organizationId = std::move(organizationId)};
}

// A connection with an access code but no service name, so there is no robot server to discover or
// connect to.
inline models::RobotServerConnectionConfig accessCodeConfig(std::string organizationId,
                                                            std::string accessCode = "AC-1") {
    return {
        .accessCode = std::move(accessCode), .name = "Cloud", .organizationId = std::move(organizationId)};
}

// Settings whose current connection is `current`, saved together with `saved` (or with `current` alone).
inline models::UserSettings settingsWith(std::optional<models::RobotServerConnectionConfig> current,
                                         std::vector<models::RobotServerConnectionConfig> saved = {}) {
    models::UserSettings settings;
    settings.robotServerConnectionConfigs = std::move(saved);
    // Applies only when no saved list was given. If there is one, it is taken as it stands and the
    // current connection is not added, so a test can build settings whose current connection is
    // missing from the list.
    if (current && settings.robotServerConnectionConfigs.empty())
        settings.robotServerConnectionConfigs = {*current};
    // Moved from last, since the lines above still read the value.
    settings.currentRobotServerConnectionConfig = std::move(current);
    return settings;
}

// Every upkeep service, built on first use from the options the test set before.
class UpkeepFixture {
public:
    // Declared first because later members take its executor, and so destroyed last. Coroutines
    // still suspended at that point would be destroyed after the fakes they refer to, which is why
    // the destructor finishes them beforehand.
    asio::io_context io;
    ::tallyvane::testing::RecordingLogSink log;
    utility::ManualClock clock;
    tallyvane::app::AppState appState;
    PublishingUtilityService utilityService{appState};
    RobotClient client;
    FakeNetworkMonitor networkMonitor;
    FakeMdnsService mdns;
    fakes::FakeContactGrpcService contact;
    fakes::FakeAuthGrpcService auth;
    fakes::FakePrintGrpcService print;
    fixtures::TempFolder folder;
    std::filesystem::path preferencePath = folder / "settings.preferences_pb";
    // The path comes from a function and not as a fixed value, so a test can change preferencePath
    // after the fixture is built and make saving fail.
    storage::PreferenceFile preferences{[this] { return preferencePath; }};
    crypto::KeyStore keyStore{folder / "keys" / "secret_encryption_key"};
    // Built from the three members it names, so it has to stay below them.
    storage::DataStoreRepository dataStore{preferences, keyStore, io.get_executor()};
    FakeRemoteConfig remoteConfig;
    FakePushTokenProvider pushTokens;
    // Makes the callback that stores the link throw, which turns a refresh of the remote config
    // into a failure after the fetch.
    bool failLinkStore = false;
    remote::FirebaseUtils firebase{
        remoteConfig,
        pushTokens,
        {[this] { return std::optional<std::string>(); }, [](const std::string&) {}},
        {[] { return std::vector<std::pair<std::string, std::string>>{}; },
         [this](std::string) {
             if (failLinkStore) throw std::runtime_error("link not stored");
         }},
        [this] {
            // Taken from the manual clock, so the time this code sees moves with advance() and not
            // with the machine.
            return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch());
        },
        [](std::chrono::milliseconds) {}};
    PrinterService printer;
    ::tallyvane::testing::TestStringTable strings;
    std::atomic<bool> reconnectAllowed{true};
    // The flag the supervisor reads; a fixture that owns the process flags points it at theirs.
    std::atomic<bool>* reconnectFlag = &reconnectAllowed;

    RobotLinkSupervisor::Options linkOptions;
    PushTokenKeeper::Options pushTokenOptions;
    RemoteConfigRefresher::Options remoteConfigOptions;
    OrganizationSwitcher::Options organizationOptions;

    ~UpkeepFixture() {
        // The supervisor goes first because it holds a reference to the push token keeper, which
        // goes last. Resetting a service that was never built does nothing.
        m_robotLink.reset();
        m_organizations.reset();
        m_linkEvents.reset();
        m_printService.reset();
        m_remoteConfig.reset();
        m_pushToken.reset();
        // Destroying the services cancels their coroutines, but these unwind only when io runs.
        // This lets them finish while io, the clock and the fakes still exist.
        settle();
    }

    PushTokenKeeper& pushToken() {
        if (!m_pushToken)
            m_pushToken = std::make_unique<PushTokenKeeper>(utilityService, firebase, contact, dataStore,
                                                            contexts(), clock, pushTokenOptions);
        return *m_pushToken;
    }
    RobotLinkSupervisor& robotLink() {
        // Building the supervisor also builds the push token keeper if needed, so both use the one
        // that pushToken() returns. The token options and the reconnect flag pointer must
        // therefore be set before this first call.
        if (!m_robotLink)
            m_robotLink = std::make_unique<RobotLinkSupervisor>(utilityService, client, mdns, auth, contact,
                                                                print, appState, pushToken(), *reconnectFlag,
                                                                io.get_executor(), clock, linkOptions);
        return *m_robotLink;
    }
    LinkEventRelay& linkEvents() {
        if (!m_linkEvents)
            m_linkEvents = std::make_unique<LinkEventRelay>(client, networkMonitor, utilityService, appState,
                                                            io.get_executor());
        return *m_linkEvents;
    }
    RemoteConfigRefresher& remoteConfigRefresher() {
        if (!m_remoteConfig)
            m_remoteConfig =
                std::make_unique<RemoteConfigRefresher>(firebase, contexts(), clock, remoteConfigOptions);
        return *m_remoteConfig;
    }
    PrintServiceKeeper& printService() {
        if (!m_printService)
            m_printService = std::make_unique<PrintServiceKeeper>(printer, appState, io.get_executor());
        return *m_printService;
    }
    OrganizationSwitcher& organizations() {
        if (!m_organizations)
            m_organizations = std::make_unique<OrganizationSwitcher>(
                utilityService, client, appState, strings, io.get_executor(), clock, organizationOptions);
        return *m_organizations;
    }

    // Both contexts are the same executor, so work moved to the I/O pool still runs on the test's
    // thread, in a repeatable order and within settle().
    utility::CoroutineContextProvider contexts() { return {io.get_executor(), io.get_executor()}; }

    // The settings the service holds and the store publishes, as if loaded earlier.
    void haveSettings(const models::UserSettings& settings) {
        // The settings are replaced under the service's own lock, as its coroutines would do it.
        utilityService.locked([&] {
            utilityService.settings = settings;
            return 0;
        });
        // Published second, so whoever is woken by the store and then asks the service finds the
        // same settings there.
        appState.setUserSettings(settings);
    }
    // The user (or another screen) stores new settings.
    void changeSettings(const models::UserSettings& settings) { haveSettings(settings); }

    // A discovered robot server and the address discovery hands out for it.
    void discover(const std::string& name, std::vector<std::string> addresses) {
        // The first address becomes the looked-up one. It is copied here because the next
        // statement moves the list away. An empty list still creates an entry, so the lookup then
        // gives a value and not nothing.
        mdns.addresses[name] = addresses.empty() ? std::string() : addresses.front();
        appState.upsertMdnsService(models::MdnsServiceInfo::fromResolved(name, "_http._tcp.", name + ".local",
                                                                         8443, std::move(addresses)));
    }

    // Runs everything that is ready, including what becomes ready meanwhile.
    void settle() {
        // Ends at the first round in which no handler ran. The limit keeps work that goes on
        // producing new rounds from looping here for ever.
        for (int round = 0; round < 100; ++round) {
            // An io_context that runs out of work stops, and a stopped one runs nothing. Without
            // the restart, work queued after an earlier poll() would be ignored and the loop would
            // end at once.
            io.restart();
            if (io.poll() == 0) return;
        }
    }

    void advance(std::chrono::milliseconds by) {
        // In steps, so that work a wake-up starts gets its own later wake-ups within the span.
        const auto step = std::chrono::milliseconds(100);
        // Advancing by 250 ms makes steps of 100, 100 and 50 ms. Jumping 3000 ms in one go would
        // wake a loop with a 1000 ms period once instead of three times, as it sets its next wait
        // only after waking. A span of zero does nothing at all, not even a settle().
        for (auto passed = std::chrono::milliseconds(0); passed < by; passed += step) {
            clock.advance(std::min(step, by - passed));
            settle();
        }
    }

    template <typename T>
    void emit(utility::EventStream<T>& stream, T event) {
        // The stream is held by reference and has to outlive the emission. An exception thrown
        // while emitting is dropped by the detached handler, so it does not fail the test by
        // itself.
        asio::co_spawn(io, stream.emit(std::move(event)), asio::detached);
        settle();
    }

    std::size_t tokensSent() {
        // The contact fake guards its list with this mutex, so the count is taken under it.
        std::lock_guard lock(contact.mutex);
        return contact.addedTokens.size();
    }

    std::size_t connects() const { return client.connectedConfigs().size(); }

    // Reads the token back through the real repository, so it proves what reached the preference
    // file and not merely what the keeper believed.
    std::optional<std::string> savedToken() {
        std::optional<std::string> token;
        asio::co_spawn(
            io,
            [this]() -> utility::Awaitable<std::optional<std::string>> {
                auto reading = dataStore.getFbMobileTokenSaved();
                auto result = co_await std::move(reading);
                // A read that fails gives the same empty result as a token never saved; a test
                // cannot tell the two apart here.
                co_return result ? *result : std::nullopt;
            },
            [&token](std::exception_ptr, std::optional<std::string> value) { token = std::move(value); });
        // The completion handler fills the local variable during this call, so the value is in
        // place before the return.
        settle();
        return token;
    }

private:
    // Each stays empty until its accessor is called, so a test runs only the services it asks for
    // and those they need. Being declared after the fakes, they could not outlive them in any
    // case.
    std::unique_ptr<PushTokenKeeper> m_pushToken;
    std::unique_ptr<RobotLinkSupervisor> m_robotLink;
    std::unique_ptr<LinkEventRelay> m_linkEvents;
    std::unique_ptr<RemoteConfigRefresher> m_remoteConfig;
    std::unique_ptr<PrintServiceKeeper> m_printService;
    std::unique_ptr<OrganizationSwitcher> m_organizations;
};

}  // namespace tallyvane::upkeep::testing
