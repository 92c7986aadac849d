// The settings view model with real peers: the robot-server client and its WebSocket transport against the
// fake robot server, the cloud's authorisation client against the fake cloud, and the utility service over a
// real preference file in a fresh folder. The I/O pool is real; the test thread is the main thread.

#include "tests/settings/SettingsFixture.h"

#include "core/cloud/AuthGrpcService.h"
#include "core/crypto/KeyStore.h"
#include "core/robotlink/MultiRobotComsClient.h"
#include "core/robotlink/WebsocketClient.h"
#include "core/services/UtilityService.h"
#include "core/storage/DataStoreRepository.h"
#include "core/storage/OldPrintTaskRepository.h"
#include "core/storage/PreferenceFile.h"
#include "core/storage/RoomDB.h"
#include "core/utility/IoPool.h"
#include "core/utility/SystemClock.h"
#include "tests/cloud/CloudTestSupport.h"
#include "tests/fixtures/FakeCloudServer.h"
#include "tests/fixtures/FakeRobotServer.h"
#include "tests/fixtures/TempFolder.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyvane::views::settings::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Has to match the serviceName in the scanned JSON of the first test, where it is written out
// again. A change to one without the other breaks the lookup.
constexpr const char* kServiceName = "Venue Server";
// Generous: only a machine under heavy load comes near it.
constexpr auto kLimit = std::chrono::seconds(20);

// Completes at once and drops the message; the utility service needs a notifier to be built, but
// these tests do not look at notifications.
class NoNotifications : public services::ILocalNotifier {
public:
    utility::Awaitable<void> notify(std::string, std::string) override { co_return; }
};

// Leaves the robot client without a push token, so no test depends on a push service.
class NoPushToken : public remote::IPushTokenProvider {
public:
    std::optional<std::string> currentToken() override { return std::nullopt; }
};

// Two threads of control meet here: the main loop io, which runs only while the test thread drives
// it, and the pool with its own threads. Members are built in the order they are declared and
// destroyed in reverse, and many hold references to earlier ones, so moving a declaration can
// leave a reference to something that is already gone.
class SettingsRealPeersTest : public ::testing::Test {
protected:
    // By now the transport has been given the path but not the file. Writing the server's
    // certificate here puts it in place before a test body can start a connection, which is
    // checked against that file.
    SettingsRealPeersTest() { robotServer.certificate().writeDer(pinPath); }

    // The order matters. The view model refers to the client and the services, so it is cleared
    // and released first. Draining then runs what it left on the main loop while the client still
    // exists. Disconnecting needs both the loop and the pool, so the pool stops last.
    ~SettingsRealPeersTest() override {
        if (viewModel) viewModel->clear();
        viewModel.reset();
        drain();
        // The link is closed while both loops still run; what is left of its work lives on the pool and
        // ends with it, before anything it touches goes.
        EXPECT_TRUE(runOnMain(client->disconnectFromServer()));
        client.reset();
        pool.stop();
    }

    // The fixture keeps the view model and the caller gets a reference, valid until the next
    // create() or the end of the test.
    SettingsViewModel& create() {
        SettingsViewModel::Options quick;
        // The view model gets the manual clock, which no test here moves on. A pause measured on
        // it would never end, so both delays are zero.
        quick.disconnectPause = 0ms;
        quick.retryDelay = 0ms;
        // Time stands still on the manual clock, so the limit of an attempt never passes here.
        viewModel = std::make_shared<SettingsViewModel>(
            SettingsViewModel::Services{.multiRobotComsClient = *client,
                                        .utilityService = utilityService,
                                        .mdnsService = mdns,
                                        .authService = auth,
                                        .appState = appState,
                                        .strings = strings,
                                        .analytics = analytics,
                                        .crashReporter = crashReporter,
                                        .cameraPermission = camera,
                                        .notificationPermission = notifications,
                                        .buttonActions = buttonActions,
                                        .zorvAllowClientToReconnectToServer = reconnectAllowed},
            io.get_executor(), clock, config::Platform::Linux, quick);
        return *viewModel;
    }

    SettingsState state() const { return viewModel->state().value(); }

    // Runs the main thread until `done` holds; false when the limit passed first.
    bool runMainUntil(const std::function<bool()>& done) {
        // Work on the pool posts its results back later, and in between the loop may have nothing
        // to do. The guard keeps run_for() waiting for those results instead of returning at once
        // and turning this into a busy loop.
        auto guard = asio::make_work_guard(io);
        const auto deadline = std::chrono::steady_clock::now() + kLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            // A context that has run out of work, as after drain(), stays stopped and would run
            // nothing until it is restarted.
            io.restart();
            io.run_for(10ms);
            // The condition is tested on the test thread between slices of about 10 ms, when no
            // handler of the main loop is running. If it comes true after 35 ms, the call returns
            // after the fourth slice, at about 40 ms.
            if (done()) return true;
        }
        return false;
    }

    bool runUntilTheFlowEnds() {
        return runMainUntil([this] {
            const SettingsState s = state();
            // An outcome is required as well as the end of connecting: before the flow starts
            // showConnecting may be false too, and the wait would end too early. True says that
            // the flow ended, not how, so the tests check which outcome is set.
            return !s.showConnecting && (s.showError || s.showConnectionSuccessfulAlert);
        });
    }

    bool runOnMain(utility::Awaitable<void> work) {
        // Shared with the completion handler, because the handler may still run after the limit
        // has passed and this function has returned.
        auto ended = std::make_shared<bool>(false);
        // The handler ignores the exception, so true means that the work finished, even if it
        // failed.
        asio::co_spawn(io, std::move(work), [ended](std::exception_ptr) { *ended = true; });
        return runMainUntil([ended] { return *ended; });
    }

    // Runs what is ready now and does not wait for timers or for the pool. A round that runs
    // nothing ends it, and each round restarts the context because poll() stops it once it is out
    // of work.
    void drain() {
        for (int round = 0; round < 100; ++round) {
            io.restart();
            if (io.poll() == 0) return;
        }
    }

    // The settings as a new start of the app reads them from the preference file.
    UserSettings storedOnDisk() {
        // A second file object and repository on the same path, so that a value held in memory by
        // the fixture's own ones cannot hide a save that never reached the disk. The key store is
        // shared with them.
        storage::PreferenceFile file{[this] { return preferencePath; }};
        storage::DataStoreRepository repository{file, keyStore, pool.executor()};
        auto result = cloud::testing::runOn(pool.executor(), repository.getUserSettings());
        return result.value().value();
    }

    template <typename T>
    T await(utility::Awaitable<T> work) {
        // Runs on the pool and not on the main loop, so the work must not depend on handlers
        // posted to io, which nobody is driving meanwhile.
        return cloud::testing::runOn(pool.executor(), std::move(work));
    }

    // Called while the transport member is being initialised, so robotServer and pinPath have to
    // be declared before it.
    robotlink::WebsocketClient::Options transportOptions() const {
        robotlink::WebsocketClient::Options o;
        o.port = robotServer.port();
        o.pinnedCertificatePath = pinPath;
        o.deviceName = [] { return "Front Desk"; };
        return o;
    }

    ::tallyvane::testing::RecordingLogSink log;
    // Before the main thread's loop, so that work left on that loop at the end still finds the pool.
    utility::IoPool pool{2};
    asio::io_context io;
    utility::ManualClock clock;
    // Declared before the paths built from it and before the files and the database inside it, so
    // the folder outlives whatever keeps them open.
    fixtures::TempFolder folder;
    std::filesystem::path pinPath = folder / "key.cer";
    std::filesystem::path preferencePath = folder / "settings.preferences_pb";
    fixtures::FakeRobotServer robotServer;
    fixtures::FakeCloudServer cloudServer;
    std::atomic<bool> reconnectAllowed{true};
    FlagProbe probe{reconnectAllowed};
    tallyvane::app::AppState appState;
    ::tallyvane::testing::TestStringTable strings;
    crypto::KeyStore keyStore{folder / "keys" / "secret_encryption_key"};
    storage::PreferenceFile preferences{[this] { return preferencePath; }};
    storage::DataStoreRepository dataStore{preferences, keyStore, pool.executor()};
    storage::RoomDB database{folder / "DB.db"};
    storage::OldPrintTaskRepository printTasks{database.oldPrintTaskDAO(), pool.executor(),
                                               utility::SystemClock::instance()};
    NoNotifications notifier;
    // The services behind the view model run on the system clock, since their network and disk
    // work takes real time. The manual clock goes to the view model alone.
    services::UtilityService utilityService{dataStore,
                                            printTasks,
                                            appState,
                                            notifier,
                                            [] { return "US"; },
                                            pool.executor(),
                                            utility::SystemClock::instance()};
    FakeMdnsService mdns{probe};
    NoPushToken pushTokens;
    robotlink::WebsocketClient transport{mdns, appState.requestToSignOut, transportOptions()};
    // Owned through a pointer so that the destructor can end the client while the pool still runs,
    // ahead of the other members. The short retry delays are real time and keep a retry from
    // slowing the test.
    std::unique_ptr<robotlink::MultiRobotComsClient> client =
        std::make_unique<robotlink::MultiRobotComsClient>(
            dataStore, mdns, transport, pushTokens, strings, pool.executor(),
            utility::SystemClock::instance(),
            robotlink::MultiRobotComsClient::Options{.nameCheckRetryDelay = 1ms, .pushTokenRetryDelay = 1ms});
    // Separate from the view model's recorder below, so that events sent by the cloud client
    // cannot end up in the list the tests inspect.
    cloud::testing::RecordingAnalytics cloudAnalytics;
    cloud::AuthGrpcService auth{appState,
                                cloudAnalytics,
                                strings,
                                pool.executor(),
                                utility::SystemClock::instance(),
                                cloud::testing::optionsFor(cloudServer)};
    RecordingAnalytics analytics;
    RecordingCrashReporter crashReporter;
    fixtures::FakeCameraPermission camera;
    fixtures::FakeNotificationPermission notifications;
    RecordingUrlOpener urlOpener;
    platform::ButtonActions buttonActions{urlOpener, {}};
    std::shared_ptr<SettingsViewModel> viewModel;
};

TEST_F(SettingsRealPeersTest, AServiceNameCodeConnectsToTheRobotServerAndIsStored) {
    // The code carries a name and a password but no address. The server's address is therefore
    // supplied by discovery, both through the fake mDNS service and as a resolved entry in the app
    // state.
    mdns.addresses[kServiceName] = robotServer.address();
    appState.upsertMdnsService(models::MdnsServiceInfo::fromResolved(
        kServiceName, "_http._tcp.", "venue.local", robotServer.port(), {robotServer.address()}));
    auto& vm = create();

    vm.onQrScannerViewFinished(R"({"serviceName":"Venue Server","password":"s3cret"})");
    ASSERT_TRUE(runUntilTheFlowEnds());

    EXPECT_EQ(state().showError, std::nullopt);
    EXPECT_TRUE(state().showConnectionSuccessfulAlert);
    EXPECT_EQ(client->getClientConnectionStatus(), models::ZorvClientConnectionStatusEnum::CONNECTED);
    // Guards back() on the next line, which is undefined on an empty list. The last upgrade is the
    // one examined, since an attempt may be repeated.
    ASSERT_FALSE(robotServer.upgrades().empty());
    EXPECT_EQ(robotServer.upgrades().back().header("Password"), "s3cret");
    // The flag was true at the start, so this shows that the flow does not leave reconnecting
    // switched off when it succeeds.
    EXPECT_TRUE(reconnectAllowed.load());

    const RobotServerConnectionConfig expected = serviceConfig(kServiceName, "s3cret");
    const UserSettings onDisk = storedOnDisk();
    // One scan fills two places: the current connection and the list of saved ones, which was
    // empty before.
    EXPECT_EQ(onDisk.currentRobotServerConnectionConfig, expected);
    EXPECT_THAT(onDisk.robotServerConnectionConfigs, ElementsAre(expected));
    EXPECT_EQ(state().currentConnectionConfig, expected);
}

TEST_F(SettingsRealPeersTest, AValidAccessCodeIsStoredWithTheOrganizationsNameAndId) {
    cloudServer.onValidateAccessCode([](const fixtures::FakeCloudServer::Call&) {
        fixtures::FakeCloudServer::Reply<auth::ValidateAccessCodeResponse> reply;
        reply.response.set_organization_id("org-9");
        reply.response.set_organization_name("Harbour Grill");
        return reply;
    });
    auto& vm = create();

    vm.onQrScannerViewFinished(R"({"accessCode":"AC-77"})");
    ASSERT_TRUE(runUntilTheFlowEnds());

    EXPECT_EQ(state().showError, std::nullopt);
    EXPECT_TRUE(state().showConnectionSuccessfulAlert);
    // One scan makes one call to the cloud; the assertion also makes the index below valid.
    ASSERT_EQ(cloudServer.calls().size(), 1U);
    EXPECT_EQ(cloudServer.calls()[0].accessCode, "AC-77");
    // Joins two sources: the access code comes from the scanned JSON, the name and id from the
    // cloud's reply.
    const RobotServerConnectionConfig expected = organizationConfig("AC-77", "Harbour Grill", "org-9");
    EXPECT_EQ(storedOnDisk().currentRobotServerConnectionConfig, expected);
    EXPECT_EQ(analytics.events.back(),
              (AnalyticsEvent{"settings_config_added", {{"mode", std::string("access_code")}}}));
}

TEST_F(SettingsRealPeersTest, AnUnauthenticatedCodeShowsTheErrorAndSignsTheCurrentOrganizationNotOut) {
    const RobotServerConnectionConfig current = organizationConfig("AC-1", "Cafe", "org-1");
    // Stored before the view model is created, so that it starts with an organization that could
    // be lost.
    await(utilityService.setRobotServerConnectionConfig(current));
    cloudServer.onValidateAccessCode([](const fixtures::FakeCloudServer::Call&) {
        fixtures::FakeCloudServer::Reply<auth::ValidateAccessCodeResponse> reply;
        reply.status = grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "unknown code");
        return reply;
    });
    // Listens before the scan; a request to sign out sent earlier than that could be missed, and
    // the IsEmpty check would mean nothing.
    cloud::testing::SignOutCollector signOuts(appState);
    auto& vm = create();

    vm.onQrScannerViewFinished(R"({"accessCode":"AC-77"})");
    ASSERT_TRUE(runUntilTheFlowEnds());

    // The text is made from the method and the name of the status code. The server's own message,
    // "unknown code", does not appear in it.
    EXPECT_EQ(state().showError, "gRPC authGrpc.ValidateAccessCode: UNAUTHENTICATED");
    EXPECT_FALSE(state().showConnectionSuccessfulAlert);
    // The rejected code is the new AC-77, not the AC-1 in use. Refusing it must not sign out the
    // organization that is still current, on disk or in the state.
    EXPECT_THAT(signOuts.taken(), IsEmpty());
    EXPECT_EQ(storedOnDisk().currentRobotServerConnectionConfig, current);
    EXPECT_EQ(state().currentConnectionConfig, current);
}

}  // namespace
}  // namespace tallyvane::views::settings::testing
