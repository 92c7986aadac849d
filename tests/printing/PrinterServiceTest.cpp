/*
 * Runs the real print service on a manual clock and checks what reaches the printer, the queue,
 * the history and the robot server. A queued task is printed after 100 ms if the printer is
 * connected and printing is enabled; success takes it off the queue, while a failure or timeout
 * leaves it there for a retry. Alongside this, unprinted history tasks are offered to the queue,
 * prints are fetched from the robot server once a minute, and the printer status is copied into
 * the app state. The waits in the tests follow these intervals, so changing one in the service
 * shifts the counts expected here.
 */
#include "core/printing/PrinterService.h"

#include "core/utility/TimeoutException.h"
#include "tests/printing/PrintingTestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyvane::printing::testing {
namespace {

using models::PrinterConnectionStatus;
using robotlink::ZorvClientMessageType;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps the order of the tasks, so comparing the result with ElementsAre also checks their place
// in the queue.
std::vector<std::int64_t> idsOf(const std::vector<models::PrintTask>& tasks) {
    std::vector<std::int64_t> ids;
    for (const auto& task : tasks) ids.push_back(task.id);
    return ids;
}

class PrinterServiceTest : public PrintPipeline {
protected:
    // A running service with a connected printer and robot server and one task waiting in the queue.
    void startWithQueuedTask(const models::PrintTask& task) {
        // Configuration, robot connection and printer status are all in place before the start, so
        // the loops find them on their first turn.
        setCurrentConfig(robotServerConfig());
        robot.emitStatus(models::ZorvClientConnectionStatusEnum::CONNECTED);
        binder.status.setValue(PrinterConnectionStatus::CONNECTED);
        service->startMainTask();
        main.poll();
        // A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_EQ(appState.printerConnectionStatus.value(), PrinterConnectionStatus::CONNECTED);
        // Awaiting polls the loops without moving the clock, so the task is still queued
        // afterwards. Tests begin with an advance of 100 ms to get the first print.
        await(appState.addPrintTask(task));
        ASSERT_THAT(idsOf(queue()), ::testing::Contains(task.id));
    }
};

TEST_F(PrinterServiceTest, PrintsTheFirstQueuedTaskAndRecordsTheSameTimeInTheHistoryAndAtTheServer) {
    auto task = printTask(11);
    startWithQueuedTask(task);
    main.advance(100ms);

    ASSERT_EQ(binder.prints.size(), 1u);
    EXPECT_EQ(binder.prints[0].requestNumber, 7);
    EXPECT_EQ(binder.prints[0].title, "<kitchen_order>");
    EXPECT_EQ(binder.prints[0].configName, "Main hall");
    EXPECT_EQ(binder.prints[0].customerRequest, task.customerRequest);
    EXPECT_THAT(queue(), IsEmpty());

    // The time is compared with the stored row rather than a fixed value: the notice to the server
    // must carry exactly the instant that the history holds.
    auto row = storedTask(11);
    ASSERT_TRUE(row && row->lastPrintedAt);
    auto notices = sent(ZorvClientMessageType::UpdatePrintsLastPrinted);
    ASSERT_EQ(notices.size(), 1u);
    ASSERT_TRUE(notices[0].updatePrintsLastPrintedRequest);
    EXPECT_THAT(
        notices[0].updatePrintsLastPrintedRequest->prints,
        ElementsAre(robotlink::UpdatePrintLastPrinted{.printId = 11, .lastPrintedAt = *row->lastPrintedAt}));
    EXPECT_THAT(reportedErrors, IsEmpty());

    // The history check finds nothing left to offer.
    main.advance(10'000ms);
    EXPECT_EQ(binder.prints.size(), 1u);
    EXPECT_THAT(
        log.messages(utility::LogLevel::INFO),
        ::testing::IsSupersetOf({"Attempting to print text...", "Finished printing text successfully"}));
}

struct NotReadyCase {
    const char* name;
    // GoogleTest finds this overload through the argument's type and shows the case name in
    // failure messages instead of raw bytes.
    friend void PrintTo(const NotReadyCase& c, std::ostream* out) { *out << c.name; }
    PrinterConnectionStatus status;
    bool printEnabled;
};

class PrinterNotReadyTest : public PrinterServiceTest, public ::testing::WithParamInterface<NotReadyCase> {};

TEST_P(PrinterNotReadyTest, NothingIsPrintedUntilThePrinterIsReadyAgain) {
    startWithQueuedTask(printTask(12));
    // Both conditions are set before the clock moves, so no print can start between the queueing
    // and the change.
    setPrintEnabled(GetParam().printEnabled);
    setPrinter(GetParam().status);

    main.advance(10'000ms);
    EXPECT_THAT(binder.prints, IsEmpty());
    // The task must survive the wait unchanged: neither dropped, nor queued a second time by the
    // history check.
    EXPECT_THAT(idsOf(queue()), ElementsAre(12));

    // Both conditions are restored whichever one the case had broken, so the same ending serves
    // all cases. The print then follows within 100 ms.
    setPrintEnabled(true);
    setPrinter(PrinterConnectionStatus::CONNECTED);
    main.advance(100ms);
    EXPECT_EQ(binder.prints.size(), 1u);
    EXPECT_THAT(queue(), IsEmpty());
}

// Four cases vary the status with printing enabled; the last keeps the printer connected and turns
// only the print setting off. The names become part of the test names, so they must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterNotReadyTest,
    ::testing::Values(NotReadyCase{"Disconnected", PrinterConnectionStatus::DISCONNECTED, true},
                      NotReadyCase{"Connecting", PrinterConnectionStatus::CONNECTING, true},
                      NotReadyCase{"ConnectFail", PrinterConnectionStatus::CONNECT_FAIL, true},
                      NotReadyCase{"ConnectInterrupted", PrinterConnectionStatus::CONNECT_INTERRUPTED, true},
                      NotReadyCase{"PrintingDisabled", PrinterConnectionStatus::CONNECTED, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrinterServiceTest, AFailedPrintIsReportedAndTriedAgainAfterThePause) {
    binder.outcome = FakePrinterBinder::Outcome::Fails;
    startWithQueuedTask(printTask(13));
    main.advance(100ms);

    ASSERT_EQ(binder.prints.size(), 1u);
    EXPECT_THAT(reportedMessages(), ElementsAre("Paper jam"));
    EXPECT_THAT(idsOf(queue()), ElementsAre(13));
    EXPECT_THAT(log.messages(utility::LogLevel::ERROR), ::testing::Contains("Paper jam"));

    // The attempt at 100 ms is followed by a pause of 2000 ms. At 2000 ms there is still one
    // print, and at 2100 ms the second attempt is made.
    main.advance(1900ms);
    EXPECT_EQ(binder.prints.size(), 1u);
    main.advance(100ms);
    EXPECT_EQ(binder.prints.size(), 2u);
    // No attempt has succeeded, so the task must have no row in the history.
    EXPECT_FALSE(storedTask(13));
}

TEST_F(PrinterServiceTest, APrintThatHangsHitsItsTimeOutAndStaysFirstInTheQueue) {
    binder.outcome = FakePrinterBinder::Outcome::Hangs;
    startWithQueuedTask(printTask(14));
    ASSERT_TRUE(await(appState.addPrintTask(printTask(15))));
    main.advance(100ms);
    ASSERT_EQ(binder.prints.size(), 1u);

    // The print starts at 100 ms and may take 45 seconds. At 45,000 ms nothing is reported yet; at
    // 45,100 ms the timeout strikes.
    main.advance(44'900ms);
    EXPECT_THAT(reportedErrors, IsEmpty());
    main.advance(100ms);

    ASSERT_EQ(reportedErrors.size(), 1u);
    EXPECT_THROW(std::rethrow_exception(reportedErrors[0]), utility::TimeoutException);
    // The hanging print itself must have been ended, not merely given up on, or it would live on
    // beside the retry.
    EXPECT_EQ(binder.hungPrintsEnded, 1);
    EXPECT_THAT(idsOf(queue()), ElementsAre(14, 15));

    binder.outcome = FakePrinterBinder::Outcome::Printed;
    // One pause of 2000 ms is enough for the retry but leaves no time for task 15, so the second
    // print must be task 14 again.
    main.advance(2000ms);
    ASSERT_EQ(binder.prints.size(), 2u);
    EXPECT_EQ(binder.prints[1].customerRequest, printTask(14).customerRequest);
}

TEST_F(PrinterServiceTest, APrintWhoseHistoryWriteFailsIsPrintedOnceAndRecordedLater) {
    auto task = printTask(16);
    await(history.upsert(task));  // fetched earlier: in the history, not printed
    // A second connection to the same database file installs triggers that make writes to the
    // history table fail while reads still work. Inserts and updates are both refused, so it does
    // not matter which statement the service uses to record the print.
    SQLite::Database other((folder / "DB.db").string(), SQLite::OPEN_READWRITE);
    other.exec(
        "CREATE TRIGGER refuse_insert BEFORE INSERT ON OldPrintTaskEntity BEGIN SELECT RAISE(ABORT, 'disk "
        "full'); END");
    other.exec(
        "CREATE TRIGGER refuse_update BEFORE UPDATE ON OldPrintTaskEntity BEGIN SELECT RAISE(ABORT, 'disk "
        "full'); END");

    startWithQueuedTask(task);
    main.advance(100ms);
    ASSERT_EQ(binder.prints.size(), 1u);
    EXPECT_THAT(log.messages(utility::LogLevel::ERROR),
                ::testing::Contains("Failed to add printTask to oldPrintTasks/prefs"));
    // The row exists because of the upsert above, so the result can be dereferenced; only its
    // print time is missing.
    EXPECT_FALSE(storedTask(16)->lastPrintedAt);

    // Neither the history check nor a refresh that reports it unprinted brings it back to paper.
    robot.onSend = answerGetPrints({task});
    await(service->refreshPrints());
    // Long enough for several history checks. The task looks unprinted in the history and at the
    // server, so only what the service itself remembers keeps it from being printed twice.
    main.advance(20'000ms);
    EXPECT_EQ(binder.prints.size(), 1u);
    EXPECT_THAT(queue(), IsEmpty());
    EXPECT_FALSE(storedTask(16)->lastPrintedAt);

    other.exec("DROP TRIGGER refuse_insert");
    other.exec("DROP TRIGGER refuse_update");
    // With the triggers gone, the pending record is written within 5 seconds and without another
    // print.
    main.advance(5000ms);
    auto row = storedTask(16);
    ASSERT_TRUE(row && row->lastPrintedAt);
    auto notices = sent(ZorvClientMessageType::UpdatePrintsLastPrinted);
    ASSERT_FALSE(notices.empty());
    // There may be more than one notice by now, so the last one is compared with the time that was
    // finally stored.
    EXPECT_EQ(notices.back().updatePrintsLastPrintedRequest->prints.at(0).lastPrintedAt, *row->lastPrintedAt);
    main.advance(20'000ms);
    EXPECT_EQ(binder.prints.size(), 1u);
}

struct InterruptionCase {
    const char* name;
    friend void PrintTo(const InterruptionCase& c, std::ostream* out) { *out << c.name; }
    bool restart;  // startMainTask again instead of destroy
};

class PrintInterruptionTest : public PrinterServiceTest,
                              public ::testing::WithParamInterface<InterruptionCase> {};

TEST_P(PrintInterruptionTest, ACancelledPrintIsNotReportedAsAnError) {
    binder.outcome = FakePrinterBinder::Outcome::Hangs;
    // The print hangs, so it is certain to be under way when the interruption comes.
    startWithQueuedTask(printTask(17));
    main.advance(100ms);
    ASSERT_EQ(binder.prints.size(), 1u);

    if (GetParam().restart) {
        service->startMainTask();
    } else {
        // The returned awaitable is never awaited: the call itself must cancel the loops, and the
        // poll below lets the cancellation run through.
        auto ignored = service->destroy();
    }
    main.poll();

    EXPECT_EQ(binder.hungPrintsEnded, 1);
    EXPECT_THAT(reportedErrors, IsEmpty());
    EXPECT_THAT(log.messages(utility::LogLevel::ERROR), IsEmpty());
    // The task was not printed, so it stays queued. After a restart the clock has not moved, so no
    // new attempt has been made yet either.
    EXPECT_THAT(idsOf(queue()), ElementsAre(17));
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintInterruptionTest,
                         ::testing::Values(InterruptionCase{"Destroy", false},
                                           InterruptionCase{"Restart", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrinterServiceTest, StartingTwiceRunsOneSetOfLoopsAndBindsOnce) {
    setCurrentConfig(robotServerConfig());
    robot.emitStatus(models::ZorvClientConnectionStatusEnum::CONNECTED);
    binder.status.setValue(PrinterConnectionStatus::CONNECTED);
    service->startMainTask();
    service->startMainTask();
    main.poll();

    EXPECT_EQ(binder.bindCount, 1);
    // The first start asks for the prints at once. A second set of loops, or a repeated request by
    // the second start, would show up as an extra message.
    EXPECT_EQ(sent(ZorvClientMessageType::GetPrints).size(), 1u);
    ASSERT_TRUE(await(appState.addPrintTask(printTask(18))));
    main.advance(5000ms);
    EXPECT_EQ(binder.prints.size(), 1u);
    // The clock now stands at 65 seconds, which leaves room for exactly one more refresh, the one
    // due at 60 seconds.
    main.advance(60'000ms);
    EXPECT_EQ(sent(ZorvClientMessageType::GetPrints).size(), 2u);
}

TEST_F(PrinterServiceTest, DestroyStopsTheLoopsAndReleasesThePrinterUntilTheNextStart) {
    startWithQueuedTask(printTask(19));
    binder.outcome = FakePrinterBinder::Outcome::Fails;
    auto ignored = service->destroy();
    main.advance(10'000ms);
    EXPECT_EQ(binder.unbindCount, 1);
    EXPECT_THAT(binder.prints, IsEmpty());

    // Destroying a stopped service must not release the printer again, so the count stays at one.
    auto again = service->destroy();
    EXPECT_EQ(binder.unbindCount, 1);

    binder.outcome = FakePrinterBinder::Outcome::Printed;
    // The service can be started again after destroy: it binds a second time and prints task 19,
    // which stayed in the queue.
    service->startMainTask();
    main.advance(100ms);
    EXPECT_EQ(binder.bindCount, 2);
    EXPECT_EQ(binder.prints.size(), 1u);
}

TEST_F(PrinterServiceTest, DestroyDoesItsWorkEvenWhenLaunchedInAScopeThatIsAlreadyCancelled) {
    startWithQueuedTask(printTask(20));
    auto screenScope = utility::getNewCoroutineScope(main.executor(), "screen");
    // The scope is cancelled before the launch, so the test cannot count on the launched coroutine
    // to run. The unbinding has to happen in the call to `destroy()`, which is evaluated before
    // `launch` receives its result.
    screenScope.cancel();
    screenScope.launch(service->destroy());
    main.advance(1000ms);

    EXPECT_EQ(binder.unbindCount, 1);
    EXPECT_THAT(binder.prints, IsEmpty());
}

TEST_F(PrinterServiceTest, UnprintedHistoryTasksAreOfferedNewestFirstAndOnlyOnce) {
    setCurrentConfig(robotServerConfig());
    // With printing off, offered tasks stay in the queue where their order can be checked.
    setPrintEnabled(false);
    await(history.upsert(printTask(31, 1'700'000'100)));
    await(history.upsert(printTask(32, 1'700'000'300)));
    // Task 33 lies between the other two in creation time but already has a print time, so it must
    // be left out: the expected order is 32, then 31.
    auto printed = printTask(33, 1'700'000'200);
    printed.lastPrintedAt = utility::Instant{std::chrono::seconds(1'700'000'250)};
    await(history.upsert(printed));
    binder.status.setValue(PrinterConnectionStatus::CONNECTED);
    service->startMainTask();
    main.advance(5000ms);

    EXPECT_THAT(idsOf(queue()), ElementsAre(32, 31));
    main.advance(5000ms);
    EXPECT_THAT(idsOf(queue()), ElementsAre(32, 31));

    setPrintEnabled(true);
    main.advance(100ms);
    ASSERT_EQ(binder.prints.size(), 1u);
    EXPECT_EQ(binder.prints[0].customerRequest.summary.translateForStaff, "Table 32");
}

TEST_F(PrinterServiceTest, NothingIsOfferedToTheQueueWhileThePrinterIsDisconnected) {
    setCurrentConfig(robotServerConfig());
    await(history.upsert(printTask(34)));
    service->startMainTask();
    main.advance(10'000ms);
    EXPECT_THAT(queue(), IsEmpty());

    setPrinter(PrinterConnectionStatus::CONNECTED);
    // The next history check may take 5000 ms to come round, and the queued task then needs
    // another 100 ms to be printed.
    main.advance(5100ms);
    EXPECT_EQ(binder.prints.size(), 1u);
}

TEST_F(PrinterServiceTest, TheRefreshIsSkippedWhileTheAppIsPausedAndTheOtherLoopsGoOn) {
    setCurrentConfig(robotServerConfig());
    robot.emitStatus(models::ZorvClientConnectionStatusEnum::CONNECTED);
    isPaused = true;
    binder.status.setValue(PrinterConnectionStatus::CONNECTED);
    service->startMainTask();
    // Two minutes would cover two refreshes if the app were not paused.
    main.advance(120'000ms, 1000ms);
    EXPECT_THAT(sent(ZorvClientMessageType::GetPrints), IsEmpty());
    ASSERT_TRUE(await(appState.addPrintTask(printTask(35))));
    main.advance(100ms);
    EXPECT_EQ(binder.prints.size(), 1u);

    isPaused = false;
    // The refresh loop has kept running during the pause, so one more interval brings one request;
    // the skipped ones are not made up for.
    main.advance(60'000ms, 1000ms);
    EXPECT_EQ(sent(ZorvClientMessageType::GetPrints).size(), 1u);
}

TEST_F(PrinterServiceTest, ThePrinterStatusIsMirroredIntoTheAppStateAndLogged) {
    service->startMainTask();
    main.poll();
    // `setPrinter` polls after each change, so the service handles CONNECTING before CONNECTED
    // replaces it.
    setPrinter(PrinterConnectionStatus::CONNECTING);
    setPrinter(PrinterConnectionStatus::CONNECTED);
    EXPECT_EQ(appState.printerConnectionStatus.value(), PrinterConnectionStatus::CONNECTED);
    EXPECT_EQ(service->getConnectionStatus(), PrinterConnectionStatus::CONNECTED);
    EXPECT_THAT(log.messages(utility::LogLevel::WARNING),
                ElementsAre("Printer connection status: DISCONNECTED",
                            "Printer connection status: CONNECTING", "Printer connection status: CONNECTED"));
}

TEST_F(PrinterServiceTest, ARemovedErrorListenerHearsNothingMore) {
    int other = 0;
    auto second = std::make_shared<const std::function<void(const std::exception_ptr&)>>(
        [&other](const std::exception_ptr&) { ++other; });
    service->addErrorListener(second);
    // Removal takes the same shared pointer that SetUp registered, which is why the fixture keeps
    // it in a member.
    service->removeErrorListener(errorListener);
    binder.outcome = FakePrinterBinder::Outcome::Fails;
    startWithQueuedTask(printTask(36));
    main.advance(100ms);
    EXPECT_THAT(reportedErrors, IsEmpty());
    // The second listener proves that the failure was reported at all; without it, an empty
    // `reportedErrors` would say little.
    EXPECT_EQ(other, 1);
}

}  // namespace
}  // namespace tallyvane::printing::testing
