/*
 * Checks the store that holds the app's shared state: settings, tasks, robots, discovered servers,
 * the print queue and connection states. Some of its methods act at once, others are coroutines,
 * which run() carries through on an executor that moves only when the test polls it. Time comes
 * from the same driver's clock, so waits are stepped through without real delay. Later tests use
 * the free functions that read the store to decide whether the entrance can be offered or the
 * network is ready.
 */
#include "core/app/AppState.h"
#include "core/app/StateChecks.h"

#include "core/models/sample/SampleData.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/utility/CoroutineTestSupport.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyvane::app {
namespace {

using namespace models;
namespace asio = boost::asio;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

class AppStateTest : public ::testing::Test {
protected:
    utility::DrivenMain main;
    AppState state;

    // Starts the coroutine, polls once and takes the result; an exception from the coroutine is
    // rethrown by get(). The work must finish within that poll. If it waits for the clock, get()
    // blocks for good, because nothing drives the executor any more.
    template <class T>
    T run(utility::Awaitable<T> work) {
        auto future = asio::co_spawn(main.executor(), std::move(work), asio::use_future);
        main.poll();
        return future.get();
    }

    // The note's text is not stored: an empty one gives an unacknowledged task, any other an
    // acknowledged one. That is enough to tell two tasks with the same id apart.
    PendingTask pending(const std::string& id, const std::string& note = "") {
        PendingTask task = sample::getFakePendingTasks().front();
        task.id = id;
        task.acknowledged = !note.empty();
        return task;
    }

    PrintTask print(std::int64_t id, std::int32_t number) {
        PrintTask task;
        task.id = id;
        task.requestNumber = number;
        return task;
    }

    std::vector<std::int64_t> ids(const std::vector<PrintTask>& tasks) {
        std::vector<std::int64_t> out;
        for (const auto& t : tasks) out.push_back(t.id);
        return out;
    }
};

TEST_F(AppStateTest, FreshStoreHoldsItsInitialValues) {
    // Unset, as opposed to an empty list, until a list has been stored.
    EXPECT_EQ(run(state.getLocations()), std::nullopt);
    EXPECT_EQ(run(state.getRobotRoutes()), std::nullopt);
    EXPECT_TRUE(state.getRobots().empty());
    EXPECT_EQ(state.networkConnection.value(), NetworkConnection::WIFI);
    EXPECT_EQ(state.serverConnectionState.value(), models::ZorvClientConnectionStatusEnum::DISCONNECTED);
    EXPECT_EQ(state.printerConnectionStatus.value(), PrinterConnectionStatus::DISCONNECTED);
}

TEST_F(AppStateTest, FullScreenFollowsTheSettingOnlyWherePlatformsOfferIt) {
    UserSettings settings;
    settings.fullScreen = true;
    state.setUserSettings(settings);
    EXPECT_TRUE(state.fullScreen.value());
    EXPECT_EQ(state.userSettings(), settings);
    // The same setting is stored on iOS, but fullScreen stays false there.
    AppState onIos(config::Platform::iOS);
    onIos.setUserSettings(settings);
    EXPECT_FALSE(onIos.fullScreen.value());
}

TEST_F(AppStateTest, EqualSettingsNotifyNobody) {
    int notified = 0;
    auto subscription =
        state.userSettingsState.subscribe(main.executor(), [&](const UserSettings&) { ++notified; });
    main.poll();
    // Drops whatever the subscription delivered on its own, so that only the next call is counted.
    notified = 0;
    // Default settings equal those the store starts with, so this is a write without a change.
    state.setUserSettings(UserSettings{});
    main.poll();
    EXPECT_EQ(notified, 0);
}

TEST_F(AppStateTest, PendingTaskChangesKeepOrderAndIdentity) {
    state.addPendingTask(pending("a"));
    state.addPendingTask(pending("b"));
    state.addPendingTask(pending("c"));
    state.addPendingTask(pending("b", "different"));  // the id is known: nothing changes
    EXPECT_FALSE(state.pendingTasks.value()[1].acknowledged);
    // The known id is replaced in its place, index 1. The unknown id that follows is not added, so
    // the size stays 3.
    state.updatePendingTask(pending("b", "updated"));
    state.updatePendingTask(pending("zzz", "unknown"));
    ASSERT_EQ(state.pendingTasks.value().size(), 3u);
    EXPECT_TRUE(state.pendingTasks.value()[1].acknowledged);
    // Setting the list directly goes around the id check in addPendingTask, which is how "a" gets
    // in twice. The delete must remove both.
    state.pendingTasks.setValue({pending("a"), pending("x"), pending("a")});
    state.deletePendingTask("a");
    ASSERT_EQ(state.pendingTasks.value().size(), 1u);
    EXPECT_EQ(state.pendingTasks.value()[0].id, "x");
}

TEST_F(AppStateTest, RobotsAreReplacedByIdAndCountedInTheLog) {
    std::vector<Robot> robots = sample::getFakeRobots();
    ASSERT_GE(robots.size(), 2u);
    std::vector<std::string> logged;
    {
        // The sink lives for this block alone, so the messages are copied out before it goes.
        tallyvane::testing::RecordingLogSink log;
        state.setRobots({}, "RobotsViewModel.getRobots()");
        state.setRobots(robots, "RobotsViewModel.getRobots()");
        logged = log.messages();
    }
    EXPECT_THAT(logged, ElementsAre("[RobotsViewModel.getRobots()] - Setting robots: 0 robots",
                                    "[RobotsViewModel.getRobots()] - Setting robots: " +
                                        std::to_string(robots.size()) + " robots"));
    // Matched by id: the robot keeps its position and the list its length.
    Robot renamed = robots[1];
    renamed.name = "Renamed";
    state.updateRobot(renamed);
    EXPECT_EQ(state.getRobots()[1].name, "Renamed");
    EXPECT_EQ(state.getRobots().size(), robots.size());
}

TEST_F(AppStateTest, DiscoveredServicesAreKeyedAndAnUpsertMovesLast) {
    auto service = [](std::string name) {
        return MdnsServiceInfo::fromResolved(std::move(name), "_http._tcp.", "host.local", 8443,
                                             {"10.0.0.1"});
    };
    state.upsertMdnsService(service("Robot.Server A"));
    state.upsertMdnsService(service("Robot Server B"));
    // A second upsert under the same key moves the entry to the end, giving B, A. Index 1 is
    // therefore A, whose key is the name and type with the dots dropped and the space kept.
    state.upsertMdnsService(service("Robot.Server A"));
    auto services = state.getMdnsServices();
    ASSERT_EQ(services.size(), 2u);
    EXPECT_EQ(services[1].key, "RobotServer A_http_tcp");
    // Removing a service whose key is not in the list changes nothing.
    state.removeMdnsService(service("Unknown"));
    EXPECT_EQ(state.getMdnsServices().size(), 2u);
    state.removeMdnsService(service("Robot Server B"));
    EXPECT_EQ(state.getMdnsServices().size(), 1u);
}

TEST_F(AppStateTest, PrintQueueTakesTasksOnlyForAConnectedPrinterAndOnce) {
    // A printer that is still connecting is not enough; the task is refused and not kept for
    // later.
    state.printerConnectionStatus.setValue(PrinterConnectionStatus::CONNECTING);
    EXPECT_FALSE(run(state.addPrintTask(print(1, 3))));
    EXPECT_TRUE(state.printTasks.value().empty());
    state.printerConnectionStatus.setValue(PrinterConnectionStatus::CONNECTED);
    EXPECT_TRUE(run(state.addPrintTask(print(1, 3))));
    // Id 1 is already queued, so the task is refused even though its request number differs.
    EXPECT_FALSE(run(state.addPrintTask(print(1, 9))));
    EXPECT_TRUE(run(state.addPrintTask(print(2, 1))));
    EXPECT_TRUE(run(state.addPrintTask(print(3, 2))));
    EXPECT_TRUE(run(state.addPrintTask(print(4, 1))));
    // Ids 1 to 4 carry the numbers 3, 1, 2, 1. Sorted, 2 and 4 share number 1 and keep their
    // order, then come 3 and 1. The stored list below stays in the order of arrival.
    EXPECT_THAT(ids(run(state.getPrintTasks())), ElementsAre(2, 4, 3, 1));  // stable by request number
    EXPECT_THAT(ids(state.printTasks.value()), ElementsAre(1, 2, 3, 4));
    // Removal goes by id: the number 0 given here does not match the queued 1, and the task still
    // goes.
    run(state.removePrintTask(print(2, 0)));
    EXPECT_THAT(ids(state.printTasks.value()), ElementsAre(1, 3, 4));
}

// A change of venue forgets everything the previous venue's server sent, and only that: what belongs to the
// machine (the settings, the discovered servers, the receipt printer and its queue) stays.
TEST_F(AppStateTest, ForgettingTheVenueClearsWhatItsServerSentAndKeepsTheRest) {
    // The settings name a server on purpose, to show that even this connection entry survives the
    // forgetting.
    UserSettings settings;
    settings.currentRobotServerConnectionConfig = RobotServerConnectionConfig{.serviceName = "Venue B"};
    state.setUserSettings(settings);
    state.pendingTasks.setValue({pending("a")});
    state.pendingTasksLoaded.setValue(true);
    state.linkProblem.setValue(LinkProblem::REFUSED);
    state.setRobots({Robot{.id = "r-1"}}, "test");
    state.setRobotTasks({{"r-1", {RobotTask{}}}});
    run(state.setLocations({Location{}}));
    run(state.setRobotRoutes({Route{}}));
    state.setTwAuth(TwAuth{});
    state.upsertMdnsService(MdnsServiceInfo::fromResolved("Venue B", "_http._tcp.", "b.local", 8443, {}));
    state.printerConnectionStatus.setValue(PrinterConnectionStatus::CONNECTED);
    ASSERT_TRUE(run(state.addPrintTask(print(1, 1))));

    // Read just before the call, since the check is that forgetting raises the counter by exactly
    // one, whatever it was.
    const std::uint64_t generation = state.venueDataGeneration.value();
    run(state.forgetVenueData());

    EXPECT_EQ(state.venueDataGeneration.value(), generation + 1);
    EXPECT_TRUE(state.pendingTasks.value().empty());
    EXPECT_FALSE(state.pendingTasksLoaded.value());
    EXPECT_EQ(state.linkProblem.value(), LinkProblem::NONE);
    EXPECT_TRUE(state.getRobots().empty());
    EXPECT_TRUE(state.robotTasks().empty());
    // Back to unset and not to an empty list, the same as in a fresh store.
    EXPECT_EQ(run(state.getLocations()), std::nullopt);
    EXPECT_EQ(run(state.getRobotRoutes()), std::nullopt);
    EXPECT_EQ(state.twAuth(), std::nullopt);
    EXPECT_EQ(state.userSettings(), settings);
    EXPECT_EQ(state.getMdnsServices().size(), 1u);
    EXPECT_THAT(ids(state.printTasks.value()), ElementsAre(1));
}

TEST_F(AppStateTest, SignOutRequestWithNobodyListeningIsLost) {
    // The emit has to complete with no subscriber. If it waited for one, run() would not return.
    run(state.requestToSignOut.emit(models::SignOutRequest{}));
    SUCCEED();
}

// QR data must be JSON, and a serviceName that is an object or an array is refused, while a
// missing one is accepted. Location names are compared without regard to case, beyond ASCII too,
// as in é and É. Two missing locations count as the same, one missing does not.
TEST_F(AppStateTest, QrDataAndLocationChecks) {
    EXPECT_FALSE(isValidQrData(""));
    EXPECT_FALSE(isValidQrData("not json"));
    EXPECT_FALSE(isValidQrData(R"({"serviceName":{}})"));
    EXPECT_FALSE(isValidQrData(R"({"serviceName":[1]})"));
    EXPECT_TRUE(isValidQrData("{}"));
    Location a{.name = "Table 1"};
    Location b{.name = "TABLE 1"};
    EXPECT_TRUE(areLocationsSame(a, b));
    EXPECT_FALSE(areLocationsSame(a, std::nullopt));
    EXPECT_TRUE(areLocationsSame(std::nullopt, std::nullopt));
    EXPECT_TRUE(areLocationsSame(Location{.name = "café"}, Location{.name = "CAFÉ"}));
}

// Three stages: no list yet, a list with just a table, and a list with an entrance. Only the last
// allows it.
TEST_F(AppStateTest, EntranceIsOfferedOnlyOnceALocationListHasOne) {
    EXPECT_FALSE(run(canGoToEntrance(state)));
    run(state.setLocations({Location{.name = "T1", .type = LocationType::TABLE}}));
    EXPECT_FALSE(run(canGoToEntrance(state)));
    run(state.setLocations({Location{.name = "T1", .type = LocationType::TABLE},
                            Location{.name = "Door", .type = LocationType::ENTRANCE}}));
    EXPECT_TRUE(run(canGoToEntrance(state)));
}

TEST_F(AppStateTest, WaitForNetworkPollsUntilTheDeadline) {
    // With no time allowed the answer is false, although the store starts out on WIFI.
    EXPECT_FALSE(run(waitForNetworkReady(state, main.clock, 0, 1000)));
    // The network is up, so the result comes at once and leaves no sleeper on the clock.
    EXPECT_TRUE(run(waitForNetworkReady(state, main.clock, 5000, 1000)));
    EXPECT_EQ(main.clock.sleeperCount(), 0u);

    state.networkConnection.setValue(NetworkConnection::NONE);
    // Spawned directly, because run() would block on a wait that needs the clock to move.
    auto waiting =
        asio::co_spawn(main.executor(), waitForNetworkReady(state, main.clock, 5000, 1000), asio::use_future);
    // The limit is 5000 ms. At 4900 the wait is still open; another 200 makes 5100, past the
    // deadline, and the result is false.
    main.advance(4900ms);
    EXPECT_NE(waiting.wait_for(0s), std::future_status::ready);
    main.advance(200ms);
    EXPECT_FALSE(waiting.get());

    auto recovering =
        asio::co_spawn(main.executor(), waitForNetworkReady(state, main.clock, 5000, 1000), asio::use_future);
    // The first second passes without a network. It returns before the next look, 1000 ms later,
    // which succeeds at about 2000 ms of the 5000 allowed.
    main.advance(1000ms);
    state.networkConnection.setValue(NetworkConnection::CELLULAR);
    main.advance(1000ms);
    EXPECT_TRUE(recovering.get());
}

}  // namespace
}  // namespace tallyvane::app
