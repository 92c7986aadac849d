/*
 * Tests how the print service's refreshPrints() merges the prints a server returns with the local
 * history, fills the print queue and tells the server about prints made here that it does not know
 * of. Most tests script the robot server's reply through robot.onSend, run one fetch to its end
 * and then read the history, the queue, the messages sent, the log and the reported errors. The
 * fixture starts with the robot server configured and linked and the printer connected, and the
 * tests take away the condition they are about. Parameterized suites cover the states of the two
 * copies, malformed replies and the choice between robot server and cloud.
 */
#include "core/printing/PrinterService.h"

#include "core/utility/ClientDisconnectedException.h"
#include "tests/printing/PrintingTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/asio/steady_timer.hpp>

namespace tallyvane::printing::testing {
namespace {

using models::PrinterConnectionStatus;
using robotlink::ZorvClientMessageType;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Two different times, 100 seconds apart, so a check can tell whose time was kept.
const utility::Instant kPrintedHere{std::chrono::seconds(1'700'000'500)};
const utility::Instant kPrintedAtServer{std::chrono::seconds(1'700'000'600)};

// Compares the id alone, since a fetch may change other fields of a print.
bool inQueue(const std::vector<models::PrintTask>& queue, std::int64_t id) {
    return std::any_of(queue.begin(), queue.end(),
                       [id](const models::PrintTask& task) { return task.id == id; });
}

class PrintFetchingTest : public PrintPipeline {
protected:
    void SetUp() override {
        // This override replaces the base version, which runs only because it is called here.
        PrintPipeline::SetUp();
        setCurrentConfig(robotServerConfig());
        robot.emitStatus(models::ZorvClientConnectionStatusEnum::CONNECTED);
        appState.printerConnectionStatus.setValue(PrinterConnectionStatus::CONNECTED);
    }
};

// The three places after one fetch, for each state of the history and of the server's copy.
struct ReconcileCase {
    const char* name;
    friend void PrintTo(const ReconcileCase& c, std::ostream* out) { *out << c.name; }
    // Has three states: with the outer one set, an empty inner one is a stored print that was
    // never printed, and a filled one is the time it was printed here.
    std::optional<std::optional<utility::Instant>> history;  // outer empty: the history lacks the print
    std::optional<utility::Instant> atServer;
    bool queuedBefore;
    std::optional<utility::Instant> historyAfter;
    bool queuedAfter;
    // Empty when the server must not be sent a notice.
    std::optional<utility::Instant> noticeTime;
};

class ReconcileTest : public PrintFetchingTest, public ::testing::WithParamInterface<ReconcileCase> {};

TEST_P(ReconcileTest, TheHistoryTheQueueAndTheServerEndInStep) {
    const auto& c = GetParam();
    auto local = printTask(40);
    if (c.history) {
        // Unwraps the outer optional only, so this may well assign an empty time.
        local.lastPrintedAt = *c.history;
        await(history.upsert(local));
    }
    if (c.queuedBefore) {
        // The assertion makes sure the print really was queued, so that a case expecting it to be
        // gone afterwards shows a removal.
        ASSERT_TRUE(await(appState.addPrintTask(printTask(40))));
    }
    auto remote = printTask(40);
    remote.lastPrintedAt = c.atServer;
    robot.onSend = answerGetPrints({remote});

    await(service->refreshPrints());

    auto row = storedTask(40);
    // In every case the print is in the history after the fetch, even when it was not there
    // before.
    ASSERT_TRUE(row);
    EXPECT_EQ(row->lastPrintedAt, c.historyAfter);
    EXPECT_EQ(inQueue(queue(), 40), c.queuedAfter);
    auto notices = sent(ZorvClientMessageType::UpdatePrintsLastPrinted);
    if (c.noticeTime) {
        // Stops the test before notices[0] is read from an empty list.
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_THAT(
            notices[0].updatePrintsLastPrintedRequest->prints,
            ElementsAre(robotlink::UpdatePrintLastPrinted{.printId = 40, .lastPrintedAt = *c.noticeTime}));
        EXPECT_THAT(log.messages(utility::LogLevel::INFO),
                    Contains("Notifying server about last printed updates for 1 prints"));
    } else {
        EXPECT_THAT(notices, IsEmpty());
    }
    EXPECT_THAT(reportedErrors, IsEmpty());
}

// A print with a time on either side ends up out of the queue. The time from here wins when both
// sides have one, and the server is told only when it has none: PrintedHereUnprintedAtServer keeps
// 1'700'000'500 and sends that time for print 40. The unprinted cases spell out an empty
// std::optional<utility::Instant>, because a plain std::nullopt would empty the outer optional and
// mean "not in the history".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReconcileTest,
    ::testing::Values(ReconcileCase{"NotInHistoryNotPrinted", std::nullopt, std::nullopt, false, std::nullopt,
                                    true, std::nullopt},
                      ReconcileCase{"NotInHistoryPrintedElsewhere", std::nullopt, kPrintedAtServer, true,
                                    kPrintedAtServer, false, std::nullopt},
                      ReconcileCase{"UnprintedBothPlaces", std::optional<utility::Instant>{}, std::nullopt,
                                    false, std::nullopt, true, std::nullopt},
                      ReconcileCase{"UnprintedHerePrintedAtServer", std::optional<utility::Instant>{},
                                    kPrintedAtServer, true, kPrintedAtServer, false, std::nullopt},
                      ReconcileCase{"PrintedHereUnprintedAtServer", kPrintedHere, std::nullopt, false,
                                    kPrintedHere, false, kPrintedHere},
                      ReconcileCase{"PrintedBothPlaces", kPrintedHere, kPrintedAtServer, false, kPrintedHere,
                                    false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintFetchingTest, APrintIsQueuedOnlyWhileThePrinterIsConnectedAndWaitsInTheHistory) {
    // Only the printer is away; the link to the server stays up, so the fetch itself still takes
    // place.
    appState.printerConnectionStatus.setValue(PrinterConnectionStatus::DISCONNECTED);
    robot.onSend = answerGetPrints({printTask(41)});
    await(service->refreshPrints());
    EXPECT_THAT(queue(), IsEmpty());
    ASSERT_TRUE(storedTask(41));
    // The row stays unprinted, the state from which a fetch with a connected printer queues it, as
    // the UnprintedBothPlaces case shows.
    EXPECT_FALSE(storedTask(41)->lastPrintedAt);
}

TEST_F(PrintFetchingTest, APrintWithoutServiceNameTakesTheCurrentOne) {
    auto print = printTask(42);
    print.robotServiceName.reset();
    robot.onSend = answerGetPrints({print});
    await(service->refreshPrints());
    ASSERT_TRUE(storedTask(42));
    // The name has to be filled in for the stored row and for the queued task alike.
    EXPECT_EQ(storedTask(42)->robotServiceName, "Venue-Server");
    EXPECT_EQ(queue().at(0).robotServiceName, "Venue-Server");
}

TEST_F(PrintFetchingTest, TheDetectedOrganizationIsSavedBeforeTheHistoryIsRead) {
    auto config = robotServerConfig();
    // With no organization in the configuration, the fetch has to detect it from the prints it
    // receives.
    config.organizationId.reset();
    setCurrentConfig(config);
    auto local = printTask(43);
    // The row does not carry the current service name, so org-9 is what ties it to this
    // configuration.
    local.robotServiceName = "Elsewhere";
    local.organizationId = "org-9";
    local.lastPrintedAt = kPrintedHere;
    await(history.upsert(local));
    auto remote = local;
    remote.lastPrintedAt.reset();
    auto withoutOrganization = printTask(44);
    // This print comes first in the reply and has no organization, so the detection has to go on
    // to the next one.
    withoutOrganization.organizationId.reset();
    robot.onSend = answerGetPrints({withoutOrganization, remote});

    await(service->refreshPrints());

    EXPECT_EQ(appState.userSettings().currentRobotServerConnectionConfig->organizationId, "org-9");
    // Checks the saved settings as well as the app state above, since both must carry the detected
    // organization.
    EXPECT_EQ(utilityService.locked([&] { return utilityService.settings; })
                  .currentRobotServerConnectionConfig->organizationId,
              "org-9");
    EXPECT_THAT(log.messages(utility::LogLevel::INFO),
                Contains("Updating current robot config with detected organizationId=org-9"));
    // Print 43 was printed here but not according to the server. The notice shows that its local
    // row was found, which takes the detected organization to be in place when the history is
    // read.
    auto notices = sent(ZorvClientMessageType::UpdatePrintsLastPrinted);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].updatePrintsLastPrintedRequest->prints.at(0).printId, 43);
}

TEST_F(PrintFetchingTest, AFailedSaveOfTheDetectedOrganizationIsLoggedAndTheFetchGoesOn) {
    auto config = robotServerConfig();
    config.organizationId.reset();
    setCurrentConfig(config);
    // Makes the save of the settings fail, while the fetch itself can succeed.
    utilityService.locked([&] { return utilityService.failSaves = true; });
    auto print = printTask(45);
    print.organizationId = "org-9";
    robot.onSend = answerGetPrints({print});

    await(service->refreshPrints());

    EXPECT_THAT(log.messages(utility::LogLevel::ERROR),
                Contains("Failed to persist detected organizationId=org-9"));
    // The app state stays without the organization too, so it does not run ahead of what was
    // saved.
    EXPECT_FALSE(appState.userSettings().currentRobotServerConnectionConfig->organizationId);
    EXPECT_TRUE(inQueue(queue(), 45));
    EXPECT_THAT(reportedErrors, IsEmpty());
}

struct BadReplyCase {
    const char* name;
    friend void PrintTo(const BadReplyCase& c, std::ostream* out) { *out << c.name; }
    std::optional<robotlink::ZorvServerMessage> reply;
    // The text expected both in the log and in the error reported to the user.
    const char* message;
};

class BadReplyTest : public PrintFetchingTest, public ::testing::WithParamInterface<BadReplyCase> {};

TEST_P(BadReplyTest, TheFetchFailsWithItsTextAndChangesNothing) {
    auto reply = GetParam().reply;
    // A coroutine lambda keeps its captures in the closure, not in the coroutine's frame. `reply`
    // stays valid because the closure is held in robot.onSend during the fetch.
    robot.onSend = [reply](robotlink::ZorvClientMessage,
                           bool) -> utility::Awaitable<std::optional<robotlink::ZorvServerMessage>> {
        co_return reply;
    };
    await(service->refreshPrints());
    // ElementsAre also requires that the error is reported once and that nothing else is.
    EXPECT_THAT(reportedMessages(), ElementsAre(GetParam().message));
    EXPECT_THAT(log.messages(utility::LogLevel::ERROR), ElementsAre(GetParam().message));
    EXPECT_THAT(stored(), IsEmpty());
    EXPECT_THAT(queue(), IsEmpty());
}

// A reply of the right type without its payload counts as no reply and gives the same text. A
// reply of another type is named in the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadReplyTest,
    ::testing::Values(BadReplyCase{"NoReply", std::nullopt, "<response_is_null>"},
                      BadReplyCase{"OtherType",
                                   robotlink::ZorvServerMessage{
                                       .id = "x", .type = robotlink::ZorvServerMessageType::Acknowledge},
                                   "<unexpected_response_type:Acknowledge>"},
                      BadReplyCase{"PrintsWithoutPayload",
                                   robotlink::ZorvServerMessage{
                                       .id = "x", .type = robotlink::ZorvServerMessageType::Prints},
                                   "<response_is_null>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintFetchingTest, ALinkThatIsNotConnectedIsLoggedButNotReported) {
    robot.onSend = [](robotlink::ZorvClientMessage,
                      bool) -> utility::Awaitable<std::optional<robotlink::ZorvServerMessage>> {
        throw utility::ClientDisconnectedException();
        // Never reached, but it makes the lambda a coroutine, so the exception comes out where the
        // reply is awaited and not from the call itself.
        co_return std::nullopt;
    };
    await(service->refreshPrints());
    // The same exception from the cloud fetch is reported, as AFailedCloudFetchIsLoggedAndReported
    // shows; for the robot link it is only logged.
    EXPECT_THAT(reportedErrors, IsEmpty());
    EXPECT_THAT(log.messages(utility::LogLevel::ERROR), ElementsAre("Client is not connected to server"));
}

TEST_F(PrintFetchingTest, TheRecordingCredentialsAreReplacedEvenByAnEmptyReply) {
    appState.setTwAuth(models::TwAuth{"old-account", "old-key", "old-secret"});
    models::TwAuth fresh{"account", "key", "secret"};
    // No prints but new credentials: the credentials must be taken over even though there is
    // nothing to store or queue.
    robot.onSend = answerGetPrints({}, fresh);
    await(service->refreshPrints());
    EXPECT_EQ(appState.twAuth(), fresh);
    EXPECT_THAT(stored(), IsEmpty());
    EXPECT_THAT(sent(ZorvClientMessageType::UpdatePrintsLastPrinted), IsEmpty());

    robot.onSend = answerGetPrints({});
    await(service->refreshPrints());
    // A reply without credentials clears the ones held, so the values of the previous fetch do not
    // linger.
    EXPECT_FALSE(appState.twAuth());
}

struct SourceCase {
    const char* name;
    friend void PrintTo(const SourceCase& c, std::ostream* out) { *out << c.name; }
    std::optional<models::RobotServerConnectionConfig> config;
    bool serverConnected;
    // At most one of the two sources is asked in a case.
    bool asksRobotServer;
    bool asksCloud;
};

class FetchSourceTest : public PrintFetchingTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(FetchSourceTest, EachConfigurationIsServedByItsOwnSource) {
    const auto& c = GetParam();
    setCurrentConfig(c.config);
    if (!c.serverConnected) robot.emitStatus(models::ZorvClientConnectionStatusEnum::DISCONNECTED);
    await(service->refreshPrints());
    // Both counts are checked in every case, so a fetch that also asked the wrong source would
    // fail.
    EXPECT_EQ(sent(ZorvClientMessageType::GetPrints).size(), c.asksRobotServer ? 1u : 0u);
    EXPECT_EQ(printGrpc.getPrintsCount.load(), c.asksCloud ? 1 : 0);
    // Matches() turns the matcher into a bool, so one line checks that the log entry is there when
    // the cloud is asked and absent when it is not.
    EXPECT_EQ(::testing::Matches(Contains("Refreshing remote prints from gRPC"))(
                  log.messages(utility::LogLevel::INFO)),
              c.asksCloud);
    // Having no source to ask is not an error.
    EXPECT_THAT(log.messages(utility::LogLevel::ERROR), IsEmpty());
}

// A password of one space counts as none, so that configuration asks nobody. With both a robot
// server and an access code the robot server is asked and the cloud is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchSourceTest,
    ::testing::Values(
        SourceCase{"NoConfiguration", std::nullopt, true, false, false},
        SourceCase{"ServiceNameWithoutPassword",
                   models::RobotServerConnectionConfig{.serviceName = "Venue-Server", .password = " "}, true,
                   false, false},
        SourceCase{"AccessCodeOnly", models::RobotServerConnectionConfig{.accessCode = "ABC123"}, true, false,
                   true},
        SourceCase{"RobotServerAndAccessCode",
                   models::RobotServerConnectionConfig{
                       .serviceName = "Venue-Server", .password = "secret", .accessCode = "ABC123"},
                   true, true, false},
        SourceCase{"RobotServerNotConnected", robotServerConfig(), false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintFetchingTest, AFailedCloudFetchIsLoggedAndReported) {
    setCurrentConfig(models::RobotServerConnectionConfig{.accessCode = "ABC123"});
    // The log gets a fixed text for the failed fetch, while the user is shown the exception's own
    // message.
    printGrpc.failure = std::make_exception_ptr(utility::ClientDisconnectedException());
    await(service->refreshPrints());
    EXPECT_THAT(log.messages(utility::LogLevel::ERROR),
                ElementsAre("Failed to refresh remote prints from gRPC"));
    EXPECT_THAT(reportedMessages(), ElementsAre("Client is not connected to server"));
}

TEST_F(PrintFetchingTest, AFetchCancelledByItsCallerIsNotReported) {
    robot.onSend = [](robotlink::ZorvClientMessage,
                      bool) -> utility::Awaitable<std::optional<robotlink::ZorvServerMessage>> {
        auto executor = co_await utility::asio::this_coro::executor;
        // A timer set to the largest time point does not expire, so the fetch hangs here until it
        // is cancelled.
        utility::asio::steady_timer never(executor, utility::asio::steady_timer::time_point::max());
        co_await never.async_wait(utility::UseAwaitable{});
        co_return std::nullopt;
    };
    auto screen = utility::getNewCoroutineScope(main.executor(), "screen");
    auto job = screen.launch(service->refreshPrints());
    // Runs what is ready without blocking, which takes the fetch as far as its endless wait.
    main.poll();
    // Makes sure the cancellation meets a fetch that is still running; otherwise the checks below
    // would prove nothing.
    ASSERT_FALSE(job.isCompleted());
    screen.cancel();
    // The cancelled wait resumes through the executor, so it takes another poll for the job to
    // complete.
    main.poll();
    EXPECT_TRUE(job.isCompleted());
    // Cancellation must end the fetch without passing for a failure, neither to the user nor in
    // the log.
    EXPECT_THAT(reportedErrors, IsEmpty());
    EXPECT_THAT(log.messages(utility::LogLevel::ERROR), IsEmpty());
}

}  // namespace
}  // namespace tallyvane::printing::testing
