#include "core/analytics/FirebaseAnalyticsTracker.h"
#include "core/di/CompositionRoot.h"
#include "core/di/Lazy.h"
#include "core/di/ViewModelTable.h"
#include "core/logging/LocalCrashReporter.h"
#include "core/utility/ManualClock.h"
#include "core/views/onboarding/OnboardingViewModel.h"
#include "core/views/print_tasks/PrintTasksViewModel.h"
#include "host/LinuxPlatformParts.h"
#include "platform/linux/LocalRemoteConfig.h"
#include "platform/linux/NoPushTokenProvider.h"
#include "tests/fixtures/FakeBatteryReader.h"
#include "tests/fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>
#include <variant>

namespace tallyvane::di {
namespace {

// Satisfies the required sink and drops every event, as no test here looks at analytics.
struct NoAnalytics : remote::IAnalyticsEventSink {
    void logEvent(const std::string&, const remote::AnalyticsParameters&) override {}
};

// Every maker of the real Linux parts, counting its calls.
template <class Make>
auto counted(std::atomic<int>& calls, Make make) {
    // The counter is captured by reference and must outlive the returned maker, while the maker
    // itself is copied in. The count goes up before the call, so an attempt that throws is counted
    // too.
    return [&calls, make](auto&&... arguments) {
        ++calls;
        return make(std::forward<decltype(arguments)>(arguments)...);
    };
}

// Each test makes its root as a local variable, so the root is destroyed before the fixture
// members it points to.
class CompositionRootTest : public ::testing::Test {
protected:
    // Wraps the real makers, so the parts still work as usual while being counted. A second call
    // finds the same counters again instead of resetting them. The battery reader is not wrapped,
    // so the count checks do not cover it.
    CompositionRoot::PlatformParts platformParts() {
        CompositionRoot::PlatformParts parts = host::linuxPlatformParts();
        // Looking up a missing name inserts a counter at zero. A std::map does not move its
        // elements on later insertions, which keeps the references captured by earlier wrappers
        // valid.
        parts.networkMonitor = counted(made["networkMonitor"], parts.networkMonitor);
        parts.printerDriver = counted(made["printerDriver"], parts.printerDriver);
        parts.translator = counted(made["translator"], parts.translator);
        parts.languageRecognizer = counted(made["languageRecognizer"], parts.languageRecognizer);
        parts.localNotifier = counted(made["localNotifier"], parts.localNotifier);
        parts.urlOpener = counted(made["urlOpener"], parts.urlOpener);
        parts.cameraPermission = counted(made["cameraPermission"], parts.cameraPermission);
        parts.notificationPermission = counted(made["notificationPermission"], parts.notificationPermission);
        parts.reorderHapticFeedback = counted(made["reorderHapticFeedback"], parts.reorderHapticFeedback);
        return parts;
    }

    // Gives every call a fresh, complete set that a test may alter before building a root. The
    // pointers and executors in it refer to this fixture.
    CompositionRoot::Settings settings() {
        return {.main = main.get_executor(),
                .io = io.get_executor(),
                .appState = &appState,
                .analytics = &analytics,
                .crashReporter = &crashReporter,
                .dataFolder =
                    [this] {
                        // Counts requests for the path, so a test can tell whether the root has
                        // asked for it yet. The function just names the folder and does not create
                        // it.
                        ++dataFolderAsked;
                        return folder / "data";
                    },
                .keyFile = folder / "keys/secret_encryption_key",
                .pushTokens = &pushTokens,
                .firebaseUtils = &firebase,
                .platform = platformParts(),
                .clock = &clock};
    }

    // Runs what the services started on both executors until nothing is ready (timers wait on the manual
    // clock, which never moves here).
    void settle() {
        // The limit ends the loop even if handlers keep posting new ones. If work is still ready
        // after 100 turns, settle returns without reporting it.
        for (int turn = 0; turn < 100; ++turn) {
            // An io_context that runs out of work is stopped, and poll() would then return 0 at
            // once even with new handlers queued. Restarting both clears that state.
            main.restart();
            io.restart();
            // Both contexts are polled on every turn because a handler on one may post to the
            // other. A sum of zero means neither ran anything, so nothing is left that could start
            // more.
            if (main.poll() + io.poll() == 0) return;
        }
    }

    // Comes first because members are initialized in declaration order and the crash reporter and
    // remote configuration below take paths inside it.
    fixtures::TempFolder folder;
    boost::asio::io_context main;
    boost::asio::io_context io;
    // Time stands still unless a test advances it, so waits based on this clock do not depend on
    // the speed of the machine.
    utility::ManualClock clock;
    app::AppState appState;
    NoAnalytics analytics;
    logging::LocalCrashReporter crashReporter{folder / "crash"};
    std::atomic<int> dataFolderAsked{0};
    // Calls of each platform part's maker, by part (filled in by platformParts()).
    std::map<std::string, std::atomic<int>> made;
    platform::linux::LocalRemoteConfig remoteConfig{folder / "remote-config.json"};
    platform::linux::NoPushTokenProvider pushTokens;
    // Uses the remote configuration and push token provider declared above, so it has to follow
    // them. The stored-value functions behave like empty storage: reads give nothing or zero
    // milliseconds, and writes are dropped.
    remote::FirebaseUtils firebase{
        remoteConfig,
        pushTokens,
        {[] { return std::optional<std::string>(); }, [](const std::string&) {}},
        {[] { return std::vector<std::pair<std::string, std::string>>{}; }, [](std::string) {}},
        [] { return std::chrono::milliseconds(0); },
        [](std::chrono::milliseconds) {}};
};

// The address of every service the root hands out, in one request order.
using ServiceAddresses = std::map<std::string, const void*>;

// Requests are listed as functions so that the same set can run in either order. Asking for a
// dependant before the services it needs makes the root build those on the way, which must give
// the same instances as asking for them directly.
ServiceAddresses requestEveryService(CompositionRoot& root, bool backwards) {
    std::vector<std::pair<std::string, std::function<const void*()>>> requests{
        {"utilityService", [&] { return &root.utilityService(); }},
        {"multiRobotComsClient", [&] { return &root.multiRobotComsClient(); }},
        {"pollPendingTasksService", [&] { return &root.pollPendingTasksService(); }},
        {"mlServiceHelper", [&] { return &root.mlServiceHelper(); }},
        {"mlService", [&] { return &root.mlService(); }},
        {"networkMonitor", [&] { return &root.networkMonitor(); }},
        {"printGrpcService", [&] { return &root.printGrpcService(); }},
        {"authGrpcService", [&] { return &root.authGrpcService(); }},
        {"contactGrpcService", [&] { return &root.contactGrpcService(); }},
        {"printerBinderService", [&] { return &root.printerBinderService(); }},
        {"printerService", [&] { return &root.printerService(); }},
        {"dataStoreRepository", [&] { return &root.dataStoreRepository(); }},
        {"oldPrintTaskRepository", [&] { return &root.oldPrintTaskRepository(); }},
        {"mdnsService", [&] { return &root.mdnsService(); }},
        {"websocketClient", [&] { return &root.websocketClient(); }},
        {"appStateUtilityService", [&] { return &root.appStateUtilityService(); }},
        {"buttonActions", [&] { return &root.buttonActions(); }},
        {"fileSaver", [&] { return &root.fileSaver(); }},
        {"updateChecker", [&] { return &root.updateChecker(); }},
        {"recordingFetch", [&] { return &root.recordingFetch(); }},
        {"frameViewModel", [&] { return static_cast<const void*>(root.frameViewModel().get()); }},
        {"cameraPermission", [&] { return &root.cameraPermission(); }},
        {"notificationPermission", [&] { return &root.notificationPermission(); }},
        {"reorderHapticFeedback", [&] { return &root.reorderHapticFeedback(); }},
    };
    if (backwards) std::reverse(requests.begin(), requests.end());
    // Keyed by name, so results from a forward and a backward run compare equal when the addresses
    // match, whatever the order of requests.
    ServiceAddresses addresses;
    for (auto& [name, request] : requests) addresses[name] = request();
    return addresses;
}

TEST_F(CompositionRootTest, BuildsNothingUntilAsked) {
    CompositionRoot root(settings());
    EXPECT_EQ(dataFolderAsked, 0);
    // settings() has already entered a counter for each wrapped part, so this loop has real
    // entries to check.
    for (auto& [part, calls] : made) EXPECT_EQ(calls, 0) << part;
    EXPECT_FALSE(std::filesystem::exists(folder / "data"));
    EXPECT_FALSE(std::filesystem::exists(folder / "keys"));
}

TEST_F(CompositionRootTest, EveryServiceIsBuiltOnceAndSharedByItsDependants) {
    CompositionRoot root(settings());
    EXPECT_EQ(&root.dataStoreRepository(), &root.dataStoreRepository());
    EXPECT_EQ(&root.preferenceFile(), &root.preferenceFile());
    EXPECT_EQ(&root.keyStore(), &root.keyStore());
    EXPECT_EQ(&root.oldPrintTaskDAO(), &root.oldPrintTaskDAO());
    EXPECT_EQ(&root.oldPrintTaskRepository(), &root.oldPrintTaskRepository());
    EXPECT_EQ(&root.mdnsService(), &root.mdnsService());
    EXPECT_EQ(&root.websocketClient(), &root.websocketClient());
    EXPECT_EQ(&root.appStateUtilityService(), &root.appStateUtilityService());
    EXPECT_EQ(&root.grpcUtility(), &root.grpcUtility());
    // The root must hand back the caller's own AppState, not a copy, or changes made outside would
    // not reach the services.
    EXPECT_EQ(&root.appState(), &appState);
    EXPECT_EQ(&root.resources(), &resources::Resources::current());
    EXPECT_EQ(root.keyStore().keyFile(), folder / "keys/secret_encryption_key");

    ServiceAddresses first = requestEveryService(root, false);
    // The services exist by now, so the reversed pass has to find the very same objects.
    EXPECT_EQ(requestEveryService(root, true), first);
    // Covers the single requests above and both full passes together: one call per maker in total.
    for (auto& [part, calls] : made) EXPECT_EQ(calls, 1) << part;
    // Runs the work the services have queued while the root is still there.
    settle();
}

TEST_F(CompositionRootTest, ConcurrentRequestsShareOneInstanceOfEveryService) {
    CompositionRoot root(settings());
    // Sized up front so that each thread writes to its own element, with no lock and no
    // reallocation.
    std::vector<ServiceAddresses> seen(8);
    std::vector<std::thread> threads;
    // Odd threads ask in reverse, so requests start from both ends of the dependency chain at
    // once. That exercises simultaneous first requests as well as opposite orders of building.
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = requestEveryService(root, i % 2 == 1); });
    // All writes to seen must be finished before the comparison below reads it.
    for (auto& thread : threads) thread.join();
    for (const ServiceAddresses& addresses : seen) EXPECT_EQ(addresses, seen[0]);
    for (auto& [part, calls] : made) EXPECT_EQ(calls, 1) << part;
    settle();
}

TEST_F(CompositionRootTest, TheTranslationHostInsideTheProcessAnswersTheHelpersRequests) {
    CompositionRoot root(settings());
    services::MLServiceHelper& helper = root.mlServiceHelper();
    // The host starts watching on the I/O executor; a request published before that would reach nobody.
    settle();
    // A pair with no installed back end: the host reports the failure under the request's id.
    services::TextToTranslate request{.id = "req-1", .text = "texte", .langCode = "xx"};
    // Registers for the answer under the request's id before anything is published, so a quick
    // reply cannot arrive without a receiver.
    services::MLServiceHelper::PendingAnswer pending = helper.expect(request.id, main.get_executor());
    std::optional<services::MLServiceHelper::Outcome> outcome;
    // The coroutine uses the captures stored in this lambda, so the lambda is kept in a named
    // variable that lives until the coroutine is done. Calling a temporary lambda would leave it
    // with dangling captures.
    auto exchange = [&]() -> utility::Awaitable<void> {
        co_await helper.setTextToTranslate(request);
        outcome = co_await pending.answer();
    };
    boost::asio::co_spawn(main, exchange(), [](std::exception_ptr error) {
        // The exception leaves through poll() and fails the test directly, instead of appearing
        // later as a missing outcome.
        if (error) std::rethrow_exception(error);
    });
    // settle() returns as soon as both contexts are idle, which may be before the answer has come,
    // so it is repeated. The limit turns a lost answer into a failed assertion instead of a hang.
    for (int turn = 0; turn < 10000 && !outcome; ++turn) settle();
    ASSERT_TRUE(outcome.has_value());
    // A failure still completes the wait: the outcome has no translation and its error flag is
    // set.
    EXPECT_FALSE(outcome->translated.has_value());
    EXPECT_TRUE(outcome->error);
}

TEST_F(CompositionRootTest, ServicesWorkTogetherOnTheDataFolder) {
    CompositionRoot root(settings());
    models::PrintTask task;
    task.id = 41;
    task.robotServiceName = "venue";
    // The read starts after the upsert has been awaited, so it must see the stored task. The
    // filter uses the same service name the task was given.
    auto work = [&]() -> utility::Awaitable<std::vector<models::PrintTask>> {
        co_await root.oldPrintTaskRepository().upsert(task);
        co_return co_await root.oldPrintTaskRepository().getAll(std::nullopt, std::string("venue"));
    };
    std::optional<std::vector<models::PrintTask>> stored;
    boost::asio::co_spawn(main, work(), [&](std::exception_ptr error, std::vector<models::PrintTask> result) {
        if (error) std::rethrow_exception(error);
        stored = std::move(result);
    });
    // The database work runs on the I/O executor and the caller resumes on the main one: drive both.
    for (int turn = 0; turn < 1000 && !stored; ++turn) {
        // Polls the contexts directly and checks stored after each round, so the loop ends soon
        // after the result arrives.
        main.restart();
        main.poll();
        io.restart();
        io.poll();
    }
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ((*stored)[0].id, 41);
    // Shows that the task went to a database file under the configured folder.
    EXPECT_TRUE(std::filesystem::exists(folder / "data/DB.db"));
}

TEST_F(CompositionRootTest, ADataFolderOpenToOthersIsNarrowedToTheUser) {
    std::filesystem::create_directories(folder / "data");
    // The mode is set explicitly because the process umask may have removed bits when the folder
    // was created.
    ASSERT_EQ(::chmod((folder / "data").c_str(), 0777), 0);
    CompositionRoot root(settings());
    // Asking for the DAO is what makes the root prepare the data folder; building the root alone
    // leaves it untouched.
    root.oldPrintTaskDAO();
    struct stat info {};
    ASSERT_EQ(::stat((folder / "data").c_str(), &info), 0);
    // The mask keeps the permission bits and drops the file type. From 0777, what remains is 0700:
    // full access for the owner and none for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(CompositionRootTest, DownloadsAreSavedInTheDataFolder) {
    CompositionRoot root(settings());
    const std::vector<unsigned char> bytes{'w', 'a', 'v'};
    auto saved = root.fileSaver().saveFile(bytes, "call.wav", "audio/wav");
    ASSERT_TRUE(saved.has_value());
    // The file keeps the requested name and goes into a Downloads folder below the data folder.
    EXPECT_EQ(std::filesystem::path(*saved), folder / "data" / "Downloads" / "call.wav");
    EXPECT_EQ(fixtures::readFile(*saved), "wav");
}

TEST_F(CompositionRootTest, ThePrintsScreenPreviewsRecordingsThroughTheRootsFetch) {
    CompositionRoot root(settings());
    // The root returns view models through a common base, so the cast also checks that this route
    // maps to the prints screen. A wrong type gives null.
    auto viewModel = std::dynamic_pointer_cast<views::print_tasks::PrintTasksViewModel>(
        root.viewModelFor(views::PrintTasksView{}));
    ASSERT_NE(viewModel, nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder / "data" / "cache")) << "nothing is fetched before a preview";
    {
        auto section = viewModel->makeRecordingSection();
        ASSERT_NE(section, nullptr);
        EXPECT_FALSE(section->state().value().downloading);
    }
    // Cleared while still referenced, then released, then settled, so that work left on the
    // executors runs while the root still exists.
    viewModel->clear();
    viewModel.reset();
    settle();
}

TEST_F(CompositionRootTest, EveryViewModelRequestGetsANewOne) {
    CompositionRoot root(settings());
    auto first = root.viewModelFor(views::OnboardingView{});
    auto second = root.viewModelFor(views::OnboardingView{});
    ASSERT_TRUE(first && second);
    // Both pointers are held at once, so different addresses prove different objects and not a
    // reused allocation.
    EXPECT_NE(first, second);
    EXPECT_NE(dynamic_cast<views::onboarding::OnboardingViewModel*>(first.get()), nullptr);

    // Taken before the app view models exist, as the reference for checking that building them
    // replaces no service.
    ServiceAddresses before = requestEveryService(root, false);
    auto firstApp = root.appViewModel();
    auto secondApp = root.appViewModel();
    ASSERT_TRUE(firstApp && secondApp);
    EXPECT_NE(firstApp, secondApp);
    EXPECT_EQ(requestEveryService(root, false), before) << "a view model reuses the services";
    settle();
    // Each model is told to stop before its last reference here goes, and the final settle() runs
    // whatever that leaves queued.
    firstApp->onDestroy();
    secondApp->onDestroy();
    firstApp.reset();
    secondApp.reset();
    settle();
}

TEST_F(CompositionRootTest, TheFrameViewModelIsOneForTheProcessAndFollowsTheAppState) {
    CompositionRoot root(settings());
    auto frame = root.frameViewModel();
    ASSERT_TRUE(frame);
    EXPECT_EQ(root.frameViewModel(), frame);
    // Lets the frame take in the initial state, so the check below sees the settled starting
    // value.
    settle();
    EXPECT_FALSE(frame->state().value().printerConnected);
    appState.printerConnectionStatus.setValue(models::PrinterConnectionStatus::CONNECTED);
    // The change reaches the frame through the executors, so its state is read after they have
    // run.
    settle();
    EXPECT_TRUE(frame->state().value().printerConnected);
    EXPECT_TRUE(root.frameViewModel()->state().value().printerConnected);
}

TEST_F(CompositionRootTest, TheFramesBatteryIsReadOnlyWhileFullScreenIsOn) {
    // Observes a reader owned elsewhere. It stays valid as long as its owner keeps the reader, so
    // the test holds on to the root and the frame.
    fixtures::FakeBatteryReader* reader = nullptr;
    CompositionRoot::Settings withBattery = settings();
    withBattery.platform.batteryReader = [&reader]() -> std::unique_ptr<platform::IBatteryReader> {
        auto made = std::make_unique<fixtures::FakeBatteryReader>();
        made->set({.percent = 57.0, .state = platform::BatteryState::Charging});
        // The raw pointer is taken before ownership moves out with the return value.
        reader = made.get();
        return made;
    };
    CompositionRoot root(std::move(withBattery));
    auto frame = root.frameViewModel();
    ASSERT_NE(reader, nullptr) << "the reader comes with the frame";
    settle();
    // The frame exists and has settled, but full screen is off, so having a reader must not lead
    // to a read.
    EXPECT_EQ(reader->reads(), 0);
    EXPECT_EQ(frame->state().value().batteryText, "");

    // Works on a copy, so the change takes effect when the copy is set back and observers are
    // told.
    models::UserSettings fullScreen = appState.userSettings();
    fullScreen.fullScreen = true;
    appState.setUserSettings(fullScreen);
    settle();
    // The clock has not moved, so this one read comes from switching full screen on, not from a
    // timer.
    EXPECT_EQ(reader->reads(), 1);
    const views::frame::FrameState shown = frame->state().value();
    EXPECT_EQ(shown.batteryText, "57");
    // The fill is the percentage as a fraction: 57.0 / 100 = 0.57, while the text shows it without
    // decimals.
    EXPECT_DOUBLE_EQ(shown.batteryFill, 0.57);
    EXPECT_TRUE(shown.batteryCharging);

    fullScreen.fullScreen = false;
    appState.setUserSettings(fullScreen);
    settle();
    // Gives a timer left over from full screen the chance to fire. The count staying at 1 shows
    // that switching off ended the reading.
    clock.advance(std::chrono::seconds(30));
    settle();
    EXPECT_EQ(reader->reads(), 1) << "no reads with full screen off";
}

// Every destination now has its screen: each one gets a view model of its own from the root.
TEST_F(CompositionRootTest, EveryDestinationHasAViewModelEntryInThisBuild) {
    const auto& table = viewModelTable();
    // A destination is the index of an alternative in the Route variant, so a newly added route is
    // checked without changing this test. A count of exactly one rules out both a missing entry
    // and a duplicate.
    for (std::size_t destination = 0; destination < std::variant_size_v<views::Route>; ++destination)
        EXPECT_EQ(std::count_if(table.begin(), table.end(),
                                [&](const ViewModelEntry& e) { return e.destination == destination; }),
                  1)
            << "destination " << destination;
    CompositionRoot root(settings());
    EXPECT_NE(root.viewModelFor(views::CreatePickupView{}), nullptr);
}

TEST_F(CompositionRootTest, RefusesSettingsWithoutTheRequiredCollaborators) {
    // Every case starts from complete settings and removes one thing, so the exception can be
    // traced to that one omission.
    auto withoutMain = settings();
    withoutMain.main = {};
    // The braces matter: with parentheses the statement would declare a new variable called
    // withoutMain instead of building a root from the settings.
    EXPECT_THROW(CompositionRoot{withoutMain}, std::invalid_argument);
    auto withoutState = settings();
    withoutState.appState = nullptr;
    EXPECT_THROW(CompositionRoot{withoutState}, std::invalid_argument);
    auto withoutCrashReporter = settings();
    withoutCrashReporter.crashReporter = nullptr;
    EXPECT_THROW(CompositionRoot{withoutCrashReporter}, std::invalid_argument);
    auto withoutPrinter = settings();
    withoutPrinter.platform.printerDriver = nullptr;
    EXPECT_THROW(CompositionRoot{withoutPrinter}, std::invalid_argument);
    auto withoutUrlOpener = settings();
    withoutUrlOpener.platform.urlOpener = nullptr;
    EXPECT_THROW(CompositionRoot{withoutUrlOpener}, std::invalid_argument);
    auto withoutPushTokens = settings();
    withoutPushTokens.pushTokens = nullptr;
    EXPECT_THROW(CompositionRoot{withoutPushTokens}, std::invalid_argument);
    using Parts = CompositionRoot::PlatformParts;
    // These parts differ just in the member that is cleared, so each case is a small function
    // applied to fresh settings.
    const std::vector<std::function<void(Parts&)>> withoutPermissionParts{
        [](Parts& parts) { parts.cameraPermission = nullptr; },
        [](Parts& parts) { parts.notificationPermission = nullptr; },
        [](Parts& parts) { parts.reorderHapticFeedback = nullptr; },
    };
    for (const auto& remove : withoutPermissionParts) {
        auto without = settings();
        remove(without.platform);
        EXPECT_THROW(CompositionRoot{without}, std::invalid_argument);
    }
}

TEST_F(CompositionRootTest, TheLocalNetworkPermissionIsGrantedAtOnce) {
    CompositionRoot root(settings());
    std::optional<bool> granted;
    // The first call gets the permission function and the second starts it, giving the awaitable.
    // If it threw, asio would pass a default answer of false, and the check below would fail.
    boost::asio::co_spawn(main, root.localNetworkPermission()(),
                          [&granted](std::exception_ptr, bool answer) { granted = answer; });
    // One poll of the main context has to be enough: the answer may not depend on the I/O context
    // or on a timer.
    main.poll();
    EXPECT_EQ(granted, true);
}

TEST(LazyTest, ConcurrentRequestsBuildOneInstance) {
    Lazy<int> lazy;
    std::atomic<int> built{0};
    std::vector<std::thread> threads;
    // One slot per thread, sized in advance so that the threads share no element.
    std::vector<int*> seen(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            seen[i] = &lazy.get([&] {
                // Atomic because, if get() let two builders in, they would run on different
                // threads, and the count must still be right.
                ++built;
                return std::make_unique<int>(7);
            });
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(built, 1);
    // Equal addresses show that every thread received the stored object itself and not a copy.
    for (int* pointer : seen) EXPECT_EQ(pointer, seen[0]);
}

TEST(LazyTest, AFailedBuildReachesTheAskerAndIsTriedAgain) {
    Lazy<int> lazy;
    // The builder's exception passes through get() unchanged to the caller that triggered the
    // build.
    EXPECT_THROW(lazy.get([]() -> std::unique_ptr<int> { throw std::runtime_error("not yet"); }),
                 std::runtime_error);
    EXPECT_FALSE(lazy.isBuilt());
    // A failed attempt leaves nothing behind, so the next call runs its own builder and returns 3.
    EXPECT_EQ(lazy.get([] { return std::make_unique<int>(3); }), 3);
    EXPECT_TRUE(lazy.isBuilt());
}

}  // namespace
}  // namespace tallyvane::di
