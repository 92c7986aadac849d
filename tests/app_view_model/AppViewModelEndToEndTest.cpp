/*
 * Drives the root view model over a real WebSocket link to a fake server on loopback, so
 * connecting, losing the link, reconnecting and being signed out run through the real client code.
 * The fixture's constructor seeds the stored settings, the name lookup and the server's
 * certificate; createAndResume() then builds the upkeep services and the view model on the main
 * strand, and the view model starts them on resume. Connection status comes back through appState
 * into a list guarded by a mutex, which the test thread waits on. Nothing here advances a clock,
 * so each wait is for a condition with an upper limit.
 */
#include "AppViewModelFixture.h"

#include "core/robotlink/MultiRobotComsClient.h"
#include "core/robotlink/WebsocketClient.h"
#include "core/utility/IoPool.h"
#include "core/utility/SystemClock.h"
#include "tests/fixtures/FakeRobotServer.h"
#include "tests/models/TestStringTable.h"

#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include <condition_variable>
#include <future>
#include <mutex>

namespace tallyvane::views::app::testing {
namespace {

using models::ZorvClientConnectionStatusEnum;

// One name ties the setup together: the mDNS address, the announced service and the saved
// connection all use it. If one of them differed, the saved connection would no longer lead to the
// fake server's address and port.
constexpr const char* kServiceName = "Venue Server";
// Generous: only a machine under heavy load comes near it.
constexpr auto kLimit = std::chrono::seconds(20);

// The root view model with the real robot-server client and WebSocket transport against the fake robot server
// on loopback. The I/O pool is real and the main thread is a strand on it (one handler at a time, as the
// main loop runs them); time is the system's, with short periods.
class AppViewModelEndToEndTest : public ::testing::Test {
protected:
    AppViewModelEndToEndTest() {
        // The members are already built when this body runs, so transport holds the path before
        // the file exists. That works because no connection is attempted until createAndResume().
        server.certificate().writeDer(pinPath);
        mdns.addresses[kServiceName] = server.address();
        appState.upsertMdnsService(models::MdnsServiceInfo::fromResolved(
            kServiceName, "_http._tcp.", "venue.local", server.port(), {server.address()}));
        models::UserSettings settings;
        settings.currentRobotServerConnectionConfig = models::RobotServerConnectionConfig{
            .serviceName = kServiceName, .password = "s3cret", .name = "Venue"};
        // The settings go both into the service, under its lock, and into appState below, so the
        // stored and the published copies agree from the start.
        utilityService.locked([&] {
            utilityService.settings = settings;
            return 0;
        });
        appState.setUserSettings(settings);
        // Subscribed before anything can connect, so the list holds the whole run. The callback
        // arrives on a pool thread while the test thread reads the list, hence the mutex.
        statusSubscription = appState.serverConnectionState.subscribe(
            pool.executor(), [this](ZorvClientConnectionStatusEnum status) {
                std::lock_guard lock(statusMutex);
                statuses.push_back(status);
                statusChanged.notify_all();
            });
    }

    ~AppViewModelEndToEndTest() override {
        // The view model lives on the main strand, so it is paused, destroyed and released there.
        // This has to come before pool.stop(): onMain() waits for a posted handler, and a stopped
        // pool would not run it.
        onMain([this] {
            if (!viewModel) return;
            viewModel->onPause();
            viewModel->onDestroy();
            viewModel.reset();
        });
        statusSubscription.cancel();
        // Every task ends with the pool; nothing they touch goes while a thread still runs.
        pool.stop();
        // The services hold references to *client, so they go first and the client after them.
        upkeepServices.reset();
        client.reset();
    }

    static AppViewModelOptions quickOptions() {
        AppViewModelOptions o;
        o.tabRefreshPeriod = std::chrono::milliseconds(20);
        return o;
    }

    // The upkeep services as the container builds them, with short periods.
    struct Services {
        // Members are built in the order they are declared, not in the order of this list.
        // robotLink takes a reference to pushToken, so pushToken has to stay declared above it.
        // The periods of one hour keep discovery, token and config repeats out of a test that
        // lasts seconds, while the 20 ms connection check makes a lost link noticed quickly.
        Services(AppViewModelEndToEndTest& t, utility::CoroutineContextProvider contexts)
            : pushToken(t.utilityService, t.firebase, t.contact, t.dataStore, contexts,
                        utility::SystemClock::instance(), {.delay = std::chrono::hours(1)}),
              robotLink(t.utilityService, *t.client, t.mdns, t.auth, t.contact, t.print, t.appState,
                        pushToken, t.flags.zorvAllowClientToReconnectToServer, contexts.main,
                        utility::SystemClock::instance(),
                        {.discoveryPeriod = std::chrono::hours(1),
                         .connectionCheckPeriod = std::chrono::milliseconds(20)}),
              linkEvents(*t.client, t.networkMonitor, t.utilityService, t.appState, contexts.main),
              remoteConfig(t.firebase, contexts, utility::SystemClock::instance(),
                           {.refreshInterval = std::chrono::hours(1)}),
              printService(t.printer, t.appState, contexts.main),
              organizations(t.utilityService, *t.client, t.appState, t.strings, contexts.main,
                            utility::SystemClock::instance()) {}

        AppViewModel::Upkeep all() {
            return {.robotLink = robotLink,
                    .linkEvents = linkEvents,
                    .pushToken = pushToken,
                    .remoteConfig = remoteConfig,
                    .printService = printService,
                    .organizations = organizations};
        }

        upkeep::PushTokenKeeper pushToken;
        upkeep::RobotLinkSupervisor robotLink;
        upkeep::LinkEventRelay linkEvents;
        upkeep::RemoteConfigRefresher remoteConfig;
        upkeep::PrintServiceKeeper printService;
        upkeep::OrganizationSwitcher organizations;
    };

    robotlink::WebsocketClient::Options transportOptions() const {
        robotlink::WebsocketClient::Options o;
        o.port = server.port();
        o.pinnedCertificatePath = pinPath;
        o.deviceName = [] { return "Front Desk"; };
        return o;
    }

    // Runs `work` on the main thread and returns once it is done.
    void onMain(std::function<void()> work) {
        std::promise<void> done;
        asio::post(main, [&] {
            work();
            done.set_value();
        });
        done.get_future().get();
    }

    void createAndResume() {
        onMain([this] {
            // The services come first because all() hands the view model references to them. Both
            // are built on the main strand, so none of their handlers can run there before the
            // view model is complete and resumed.
            upkeepServices =
                std::make_unique<Services>(*this, utility::CoroutineContextProvider{main, pool.executor()});
            viewModel = std::make_unique<AppViewModel>(upkeepServices->all(), utilityService, appState, flags,
                                                       main, utility::SystemClock::instance(),
                                                       config::Platform::Linux, quickOptions());
            viewModel->onResume();
        });
    }

    // Waits until the connection status seen last is `status`; false when the limit passes first.
    bool waitForStatus(ZorvClientConnectionStatusEnum status) {
        std::unique_lock lock(statusMutex);
        return statusChanged.wait_for(lock, kLimit,
                                      [&] { return !statuses.empty() && statuses.back() == status; });
    }

    // Asks `done` on the main thread until it holds; false when the limit passes first.
    bool waitOnMain(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + kLimit;
        for (;;) {
            bool holds = false;
            onMain([&] { holds = done(); });
            if (holds) return true;
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::yield();
        }
    }

    // Upgrades the server accepted and whose connection is still open.
    bool waitForOpenSessions(std::size_t count) {
        // The count must match exactly: with a count of 1, a second session left open beside the
        // first does not pass.
        return server.waitUntil([&] { return server.openSessionCount() == count; }, kLimit);
    }

    ::tallyvane::testing::RecordingLogSink log;
    // Declared near the top because the strand, the data store and the client take its executor.
    // Two threads let network work go on while a handler occupies the main strand.
    utility::IoPool pool{2};
    utility::Executor main = asio::make_strand(pool.executor());
    fixtures::TempFolder folder;
    std::filesystem::path pinPath = folder / "key.cer";
    fixtures::FakeRobotServer server;
    tallyvane::app::AppState appState;
    PublishingUtilityService utilityService{appState};
    FakeNetworkMonitor networkMonitor;
    FakeMdnsService mdns;
    fakes::FakeContactGrpcService contact;
    fakes::FakeAuthGrpcService auth;
    fakes::FakePrintGrpcService print;
    crypto::KeyStore keyStore{folder / "keys" / "secret_encryption_key"};
    std::filesystem::path preferencePath = folder / "settings.preferences_pb";
    storage::PreferenceFile preferences{[this] { return preferencePath; }};
    storage::DataStoreRepository dataStore{preferences, keyStore, pool.executor()};
    FakeRemoteConfig remoteConfig;
    FakePushTokenProvider pushTokens;
    remote::FirebaseUtils firebase{
        remoteConfig,
        pushTokens,
        {[] { return std::optional<std::string>(); }, [](const std::string&) {}},
        {[] { return std::vector<std::pair<std::string, std::string>>{}; }, [](std::string) {}},
        [] { return std::chrono::milliseconds(0); },
        [](std::chrono::milliseconds) {}};
    PrinterService printer;
    AppViewModelFlags flags;
    ::tallyvane::testing::TestStringTable strings;
    // transportOptions() is called while the members are still being built and reads server.port()
    // and pinPath, so both must stay declared above this line.
    robotlink::WebsocketClient transport{mdns, appState.requestToSignOut, transportOptions()};
    std::unique_ptr<robotlink::MultiRobotComsClient> client =
        std::make_unique<robotlink::MultiRobotComsClient>(
            dataStore, mdns, transport, pushTokens, strings, pool.executor(),
            utility::SystemClock::instance(),
            robotlink::MultiRobotComsClient::Options{.nameCheckRetryDelay = std::chrono::milliseconds(1),
                                                     .pushTokenRetryDelay = std::chrono::milliseconds(1)});
    std::unique_ptr<Services> upkeepServices;
    std::unique_ptr<AppViewModel> viewModel;

    std::mutex statusMutex;
    std::condition_variable statusChanged;
    std::vector<ZorvClientConnectionStatusEnum> statuses;
    utility::ObservableValue<ZorvClientConnectionStatusEnum>::Subscription statusSubscription;
};

TEST_F(AppViewModelEndToEndTest, SupervisionReconnectsWhenTheServerIsBack) {
    createAndResume();
    ASSERT_TRUE(waitForOpenSessions(1));
    ASSERT_TRUE(waitForStatus(ZorvClientConnectionStatusEnum::CONNECTED));
    const std::size_t upgradesBefore = server.upgrades().size();

    // The server goes away: its links end and it turns every new one down.
    server.refuseUpgrades(503);
    server.dropConnections();
    ASSERT_TRUE(waitForStatus(ZorvClientConnectionStatusEnum::DISCONNECTED));
    // Two more attempts, not one: a single one could be a lone retry, while the second shows that
    // the checks repeat. Starting from 1 upgrade, this waits for 3.
    ASSERT_TRUE(server.waitUntil([&] { return server.upgrades().size() >= upgradesBefore + 2; }, kLimit))
        << "supervision keeps trying while the server is away";
    EXPECT_EQ(server.openSessionCount(), 0u);

    server.refuseUpgrades(0);
    ASSERT_TRUE(waitForOpenSessions(1));
    EXPECT_TRUE(waitForStatus(ZorvClientConnectionStatusEnum::CONNECTED));
}

// The venue's server refuses the stored password (it closes the link with 1008): the connection is signed
// out, the app goes back to the onboarding, and staff are left with a message that says why and what to do.
TEST_F(AppViewModelEndToEndTest, APasswordTheServerRefusesSignsOutAndSaysSo) {
    std::mutex messageMutex;
    std::condition_variable messageShown;
    std::vector<tallyvane::app::UnshownMessage> shown;
    // The callback captures the three locals above by reference and runs on a pool thread, so the
    // subscription must end before they do.
    auto messages = appState.unshownMessages.subscribe(
        pool.executor(), [&](const std::vector<tallyvane::app::UnshownMessage>& now) {
            std::lock_guard lock(messageMutex);
            shown = now;
            messageShown.notify_all();
        });
    createAndResume();
    ASSERT_TRUE(waitForOpenSessions(1));
    ASSERT_TRUE(waitForStatus(ZorvClientConnectionStatusEnum::CONNECTED));

    server.closeWith(1008, "Invalid password");
    {
        // The lock is confined to this block because the callback needs the same mutex, and the
        // waits below should not hold it up.
        std::unique_lock lock(messageMutex);
        ASSERT_TRUE(messageShown.wait_for(lock, kLimit, [&] { return !shown.empty(); }));
        EXPECT_EQ(
            shown,
            (std::vector<tallyvane::app::UnshownMessage>{{.title = "<signed_out_of_named_venue:Venue>",
                                                          .message = "<venue_server_refused_password>"}}));
    }
    // The message can be shown before the rest of the sign-out is done, so the onboarding flag is
    // polled rather than read once.
    EXPECT_TRUE(waitOnMain([&] { return viewModel->state().value().showingOnboarding; }));
    EXPECT_EQ(appState.userSettings().currentRobotServerConnectionConfig, std::nullopt);
    EXPECT_TRUE(waitForStatus(ZorvClientConnectionStatusEnum::DISCONNECTED));
    messages.cancel();
}

}  // namespace
}  // namespace tallyvane::views::app::testing
