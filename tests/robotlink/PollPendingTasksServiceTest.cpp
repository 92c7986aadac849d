/*
 * Checks how pending tasks are fetched and polled, from the request sent to the app state, the log
 * and the listeners it reaches. One group of tests runs the poller over the real client against a
 * fake server, with a manual clock driving the loop; the other swaps in a scriptable client to
 * produce lost links, missing replies and connection changes. A fetch has updated the app state by
 * the time it returns, while listeners are told separately, so tests wait for a count of heard
 * values before comparing them. Silence is shown by triggering a later event that is sure to be
 * heard and checking that nothing came before it.
 */
#include "core/robotlink/PollPendingTasksService.h"

#include "core/app/AppState.h"
#include "core/models/sample/SampleData.h"
#include "core/utility/ClientDisconnectedException.h"
#include "core/utility/ManualClock.h"
#include "tests/fakes/FakeMultiRobotComsClient.h"
#include "tests/robotlink/RobotClientFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace tallyvane::robotlink {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::runOn;
using testing::textOf;
using utility::LogLevel;
using Status = ZorvClientConnectionStatusEnum;
using ClientType = ZorvClientMessageType;
using ServerType = ZorvServerMessageType;

// Needs at least four sample records, since at() throws beyond the end. Two calls give records
// with different times, so a test that compares lists must keep one copy.
std::vector<models::PendingTask> twoTasks() {
    auto all = models::sample::getFakePendingTasks();
    return {all.at(0), all.at(3)};
}

// Callers pass the id of the request being answered, so that the reply belongs to that request.
ZorvServerMessage pendingTasksReply(const std::string& id, std::vector<models::PendingTask> tasks) {
    return {.id = id,
            .type = ServerType::PendingTasks,
            .pendingTasksResponse = PendingTasksResponse{std::move(tasks)}};
}

// What the poller's listeners hear, for both fixtures below.
struct PollerListeners {
    // The listeners capture this struct's address, so it must stay where it is and outlive every
    // delivery.
    void attach(IPollPendingTasksService& poller) {
        poller.addOnGetPendingTasksState(stateListener);
        poller.addErrorListener(errorListener);
    }

    // The inboxes are declared before the listeners that push into them, so they are built first
    // and destroyed last.
    testing::Inbox<bool> states;
    testing::Inbox<std::string> errors;
    IPollPendingTasksService::StateListener stateListener =
        std::make_shared<const std::function<void(bool)>>([this](bool running) { states.push(running); });
    IPollPendingTasksService::ErrorListener errorListener =
        std::make_shared<const std::function<void(const std::exception_ptr&)>>(
            [this](const std::exception_ptr& e) { errors.push(textOf(e)); });
};

// The poller over the real client and transport, against the fake robot server; the poll interval runs on a
// manual clock, so a test decides when the next fetch of a loop starts.
class PollPendingTasksServiceTest : public testing::RobotClientFixture {
protected:
    PollPendingTasksServiceTest() { heard.attach(poller); }
    // The pool has to stop here and not only in the base destructor, which runs after this class's
    // members, the inboxes and the poller among them, are already gone. The base then stops the
    // pool a second time.
    ~PollPendingTasksServiceTest() override { m_pool.stop(); }

    // The handler keeps its own copy of the tasks and copies it again for each reply, so a loop
    // can be answered any number of times with the same list.
    void answerPendingTasks(std::vector<models::PendingTask> tasks) {
        answer(ClientType::GetPendingTasks,
               [tasks](const ZorvClientMessage& asked) { return pendingTasksReply(asked.id, tasks); });
    }
    // Blocks until the fetch has ended, so the app state can be checked right away; what the
    // listeners hear still needs waitForCount.
    void fetch() { runOn(m_pool.executor(), poller.getPendingTasks()); }

    // Waits until a loop sleeps on the clock between two fetches.
    void waitForSleepingLoop(std::size_t loops = 1) {
        while (m_pollClock.sleeperCount() != loops) std::this_thread::yield();
    }

    // The error texts the poller's listeners heard before a fetch whose reply is sure to fail.
    std::vector<std::string> errorsHeardBeforeProbe() {
        // Hides the base fixture's method of the same name, which probes the client's error
        // listeners; this one probes the poller's. A Routes reply to a pending-tasks request is
        // the failure that marks the end of what came before.
        answer(ClientType::GetPendingTasks, [](const ZorvClientMessage& asked) {
            return ZorvServerMessage{.id = asked.id, .type = ServerType::Routes};
        });
        fetch();
        const std::string probe = "<unexpected_response_type:Routes>";
        for (;;) {
            auto all = heard.errors.values();
            if (auto found = std::find(all.begin(), all.end(), probe); found != all.end()) {
                // Drops the probe and whatever follows it: "a", probe becomes just "a", and the
                // probe alone becomes an empty list.
                all.erase(found, all.end());
                return all;
            }
            // Waits for one error more than the snapshot held, so two errors without the probe
            // mean waiting for a third. If none comes, the returned text makes an IsEmpty check
            // fail instead of passing for silence.
            if (!heard.errors.waitForCount(all.size() + 1)) return {"no probe"};
        }
    }

    // Sample records take new times on every call: one copy each per test.
    const std::vector<models::PendingTask> m_tasks = twoTasks();
    const models::PendingTask m_oneTask = models::sample::getFakePendingTask();
    app::AppState appState;
    utility::ManualClock m_pollClock;
    // Must be declared before the poller, which takes it during construction. The interval passes
    // only on the manual clock, so it costs no real time.
    PollPendingTasksService::Options pollOptions{.pollingInterval = std::chrono::milliseconds(1000)};
    // Calling client() here already builds the client, so changing m_options in a test body comes
    // too late for it. The members handed over are declared earlier and thus outlive the poller.
    PollPendingTasksService poller{client(),          appState,    m_strings,
                                   m_pool.executor(), m_pollClock, pollOptions};
    PollerListeners heard;
};

TEST_F(PollPendingTasksServiceTest, FetchPublishesTheWholeListAndTellsStartAndEnd) {
    // Starts from a different list, so that equality with the two new tasks shows a replacement
    // and not an append.
    appState.pendingTasks.setValue({m_oneTask});
    answerPendingTasks(m_tasks);
    connect();
    EXPECT_FALSE(appState.pendingTasksLoaded.value());
    fetch();

    EXPECT_EQ(appState.pendingTasks.value(), m_tasks);
    EXPECT_TRUE(appState.pendingTasksLoaded.value());
    ASSERT_TRUE(heard.states.waitForCount(2));
    EXPECT_THAT(heard.states.values(), ElementsAre(true, false));
    ASSERT_EQ(receivedOfType(ClientType::GetPendingTasks), 1u);
    // Being the first text the server received, this also shows that connecting sent no other
    // request before it.
    const ZorvClientMessage sent = receivedRequests().at(0);
    EXPECT_FALSE(sent.id.empty());
    // The id and the creation time are made at run time and so are copied from the message itself;
    // every other field must still have its default.
    EXPECT_EQ(sent, (ZorvClientMessage{
                        .id = sent.id, .createdAt = sent.createdAt, .type = ClientType::GetPendingTasks}));
    EXPECT_THAT(errorsHeardBeforeProbe(), IsEmpty());
}

TEST_F(PollPendingTasksServiceTest, EmptyListEmptiesTheTasks) {
    appState.pendingTasks.setValue(m_tasks);
    answerPendingTasks({});
    connect();
    fetch();
    // The state held two tasks before the fetch, so the emptiness comes from the reply.
    EXPECT_THAT(appState.pendingTasks.value(), IsEmpty());
    // An empty venue now, not a list still to come.
    EXPECT_TRUE(appState.pendingTasksLoaded.value());
}

// One row of the bad-reply table. PrintTo makes a failing test show the row's name instead of its
// raw bytes.
struct BadReplyCase {
    friend void PrintTo(const BadReplyCase& row, std::ostream* out) { *out << row.name; }
    // Also serves as the test name suffix, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    std::function<ZorvServerMessage(const std::string& id)> reply;
    // The exact text expected at the error listeners, and looked for in the log as well.
    const char* error;
};

class PollBadReplyTest : public PollPendingTasksServiceTest,
                         public ::testing::WithParamInterface<BadReplyCase> {};

TEST_P(PollBadReplyTest, BadReplyKeepsTheTasksAndReachesTheErrorListeners) {
    appState.pendingTasks.setValue(m_tasks);
    auto reply = GetParam().reply;
    answer(ClientType::GetPendingTasks, [reply](const ZorvClientMessage& asked) { return reply(asked.id); });
    connect();
    fetch();

    EXPECT_EQ(appState.pendingTasks.value(), m_tasks);
    ASSERT_TRUE(heard.errors.waitForCount(1));
    EXPECT_THAT(heard.errors.values(), ElementsAre(GetParam().error));
    EXPECT_TRUE(m_log.has(LogLevel::ERROR, GetParam().error));
    // The end is told after a failure too, so a listener showing progress does not stay in the
    // running state.
    ASSERT_TRUE(heard.states.waitForCount(2));
    EXPECT_THAT(heard.states.values(), ElementsAre(true, false));
}

// The rows cover a wrong type, the right type without its payload, and a refusal by the server,
// whose own text reaches the listeners unchanged.
INSTANTIATE_TEST_SUITE_P(
    Replies, PollBadReplyTest,
    ::testing::Values(BadReplyCase{"OtherType",
                                   [](const std::string& id) {
                                       return ZorvServerMessage{.id = id, .type = ServerType::Robots};
                                   },
                                   "<unexpected_response_type:Robots>"},
                      BadReplyCase{"PendingTasksWithoutPayload",
                                   [](const std::string& id) {
                                       return ZorvServerMessage{.id = id, .type = ServerType::PendingTasks};
                                   },
                                   "<response_is_null>"},
                      BadReplyCase{"Failed",
                                   [](const std::string& id) {
                                       return ZorvServerMessage{
                                           .id = id, .type = ServerType::Failed, .failedResponse = "Busy"};
                                   },
                                   "Busy"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PollPendingTasksServiceTest, LoopFetchesAtOnceThenAfterEachIntervalUntilCancelled) {
    answerPendingTasks(m_tasks);
    connect();
    poller.startPollPendingTasksTimer();
    ASSERT_TRUE(m_server.waitUntil([&] { return receivedOfType(ClientType::GetPendingTasks) == 1; }));
    // The loop must be asleep before the clock moves, or its interval would be counted from the
    // later time. A sleeping loop has also finished its fetch, which makes the check of the tasks
    // below valid.
    waitForSleepingLoop();
    EXPECT_EQ(appState.pendingTasks.value(), m_tasks);

    // 999 ms leaves the loop asleep; one more completes the 1000 ms interval and starts the second
    // fetch.
    m_pollClock.advance(std::chrono::milliseconds(999));
    EXPECT_EQ(m_pollClock.sleeperCount(), 1u);
    m_pollClock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(m_server.waitUntil([&] { return receivedOfType(ClientType::GetPendingTasks) == 2; }));
    waitForSleepingLoop();

    poller.cancelPollPendingTasksTimer();
    ASSERT_TRUE(heard.states.waitForCount(5));
    // Each of the two fetches tells true then false, and the cancelled loop adds one last false: 2
    // + 2 + 1 = 5.
    EXPECT_THAT(heard.states.values(), ElementsAre(true, false, true, false, false));
    m_pollClock.advance(std::chrono::seconds(10));
    // The loop has ended, so a fetch of our own is the only request that follows.
    fetch();
    // Two requests from the loop and one from fetch() make three; a loop still alive after ten
    // more intervals would have added to them.
    EXPECT_EQ(receivedOfType(ClientType::GetPendingTasks), 3u);
}

TEST_F(PollPendingTasksServiceTest, StartingAgainLeavesOneLoopThatFetchesAtOnce) {
    answerPendingTasks(m_tasks);
    connect();
    poller.startPollPendingTasksTimer();
    waitForSleepingLoop();
    poller.startPollPendingTasksTimer();
    // The clock has not moved, so the second request can only come from the new loop's immediate
    // fetch.
    ASSERT_TRUE(m_server.waitUntil([&] { return receivedOfType(ClientType::GetPendingTasks) == 2; }));
    ASSERT_TRUE(heard.states.waitForCount(5));  // two fetches, and the end of the first loop
    waitForSleepingLoop(1);

    // One interval wakes the single remaining loop, which brings the requests from two to three.
    m_pollClock.advance(std::chrono::milliseconds(1000));
    ASSERT_TRUE(m_server.waitUntil([&] { return receivedOfType(ClientType::GetPendingTasks) == 3; }));
    waitForSleepingLoop(1);
    poller.cancelPollPendingTasksTimer();
    // Five values so far, two from the third fetch and one from the end of the second loop make
    // eight.
    ASSERT_TRUE(heard.states.waitForCount(8));
    EXPECT_EQ(heard.states.values().back(), false);
}

TEST_F(PollPendingTasksServiceTest, CancelDuringAFetchEndsItQuietlyAndKeepsTheLink) {
    appState.pendingTasks.setValue(m_tasks);
    connect();  // the server never answers: the fetch waits until it is cancelled
    poller.startPollPendingTasksTimer();
    ASSERT_TRUE(m_server.waitUntil([&] { return receivedOfType(ClientType::GetPendingTasks) == 1; }));
    ASSERT_TRUE(heard.states.waitForCount(1));

    poller.cancelPollPendingTasksTimer();
    ASSERT_TRUE(heard.states.waitForCount(3));
    // True for the start of the fetch, false for its end and false for the end of the loop.
    EXPECT_THAT(heard.states.values(), ElementsAre(true, false, false));
    EXPECT_EQ(client().getClientConnectionStatus(), Status::CONNECTED);
    EXPECT_EQ(appState.pendingTasks.value(), m_tasks);
    // A cancelled fetch must not count as a failed one, so nothing may precede the probe's error.
    EXPECT_THAT(errorsHeardBeforeProbe(), IsEmpty());
    EXPECT_EQ(m_pollClock.sleeperCount(), 0u);
}

TEST_F(PollPendingTasksServiceTest, CancelWithoutALoopTellsNobody) {
    poller.cancelPollPendingTasksTimer();
    answerPendingTasks(m_tasks);
    connect();
    fetch();
    ASSERT_TRUE(heard.states.waitForCount(2));
    // A false told by the idle cancel would have been heard first, giving false, true instead of
    // true, false.
    EXPECT_THAT(heard.states.values(), ElementsAre(true, false));
}

// The poller over the scriptable client, for what the real link cannot be made to do on cue.
class PollPendingTasksServiceOverFakeClientTest : public ::testing::Test {
protected:
    PollPendingTasksServiceOverFakeClientTest() { heard.attach(poller); }
    // Stops the pool while the members still exist, since running fetches and deliveries use them.
    ~PollPendingTasksServiceOverFakeClientTest() override { pool.stop(); }

    void fetch() { runOn(pool.executor(), poller.getPendingTasks()); }
    void replyWith(ServerType type) {
        // This lambda is a coroutine, and its captures live in the closure and not in the
        // coroutine frame. Replace onSend only between fetches, never while a send is still
        // running.
        client.onSend = [type](ZorvClientMessage message,
                               bool) -> utility::Awaitable<std::optional<ZorvServerMessage>> {
            if (type == ServerType::PendingTasks) co_return pendingTasksReply(message.id, twoTasks());
            co_return ZorvServerMessage{.id = message.id, .type = type};
        };
    }

    testing::RecordingLogSink log;
    utility::IoPool pool{2};
    fakes::FakeMultiRobotComsClient client;
    app::AppState appState;
    tallyvane::testing::TestStringTable strings;
    // Takes the default clock and options, as these tests fetch by hand and start no loop.
    PollPendingTasksService poller{client, appState, strings, pool.executor()};
    PollerListeners heard;
};

class PollWithoutLinkTest : public PollPendingTasksServiceOverFakeClientTest,
                            public ::testing::WithParamInterface<Status> {};

TEST_P(PollWithoutLinkTest, FetchSendsNothingTellsNobodyAndKeepsTheTasks) {
    client.emitStatus(GetParam());
    const models::PendingTask kept = models::sample::getFakePendingTask();
    appState.pendingTasks.setValue({kept});
    // With a good reply ready, a request sent by mistake would replace the kept task and show up
    // in the checks below.
    replyWith(ServerType::PendingTasks);
    fetch();
    EXPECT_THAT(client.sentMessages(), IsEmpty());
    EXPECT_EQ(appState.pendingTasks.value(), std::vector{kept});
    EXPECT_FALSE(appState.pendingTasksLoaded.value());

    // Listeners hear only the fetch that follows once connected.
    client.emitStatus(Status::CONNECTED);
    fetch();
    ASSERT_TRUE(heard.states.waitForCount(2));
    EXPECT_THAT(heard.states.values(), ElementsAre(true, false));
    EXPECT_EQ(client.sentMessages().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(States, PollWithoutLinkTest,
                         ::testing::Values(Status::DISCONNECTED, Status::CONNECTING),
                         [](const auto& info) { return std::string(utility::enumName(info.param)); });

// The current connection changes while the request is out: its reply belongs to the venue left behind and
// must not show under the new one, nor mark the new one's list as loaded.
TEST_F(PollPendingTasksServiceOverFakeClientTest, AReplyForTheConnectionLeftBehindIsDropped) {
    auto settingsFor = [](std::string serviceName) {
        models::UserSettings settings;
        settings.currentRobotServerConnectionConfig =
            models::RobotServerConnectionConfig{.serviceName = std::move(serviceName), .password = "pw"};
        return settings;
    };
    appState.setUserSettings(settingsFor("Venue A"));
    client.emitStatus(Status::CONNECTED);
    client.onSend = [this, settingsFor](ZorvClientMessage message,
                                        bool) -> utility::Awaitable<std::optional<ZorvServerMessage>> {
        // Switches the connection after the request has gone out and before its reply exists,
        // which is the moment this test needs.
        appState.setUserSettings(settingsFor("Venue B"));
        co_return pendingTasksReply(message.id, twoTasks());
    };
    fetch();
    EXPECT_THAT(appState.pendingTasks.value(), IsEmpty());
    EXPECT_FALSE(appState.pendingTasksLoaded.value());

    // The next reply is the new venue's own.
    replyWith(ServerType::PendingTasks);
    // This fetch begins and ends under Venue B, so its two tasks are accepted.
    fetch();
    EXPECT_EQ(appState.pendingTasks.value().size(), 2u);
    EXPECT_TRUE(appState.pendingTasksLoaded.value());
}

TEST_F(PollPendingTasksServiceOverFakeClientTest, LostLinkIsLoggedButReachesNoErrorListener) {
    client.emitStatus(Status::CONNECTED);
    client.onSend = [](ZorvClientMessage, bool) -> utility::Awaitable<std::optional<ZorvServerMessage>> {
        throw utility::ClientDisconnectedException();
        // Never reached, but it makes the lambda a coroutine, so the exception surfaces when the
        // send is awaited and not when the lambda is called.
        co_return std::nullopt;
    };
    fetch();
    EXPECT_TRUE(log.has(LogLevel::ERROR, "Client is not connected to server"));

    // A wrong reply type serves as the probe: its error being the only one heard shows that the
    // lost link reached no listener.
    replyWith(ServerType::Robots);
    fetch();
    ASSERT_TRUE(heard.errors.waitForCount(1));
    EXPECT_THAT(heard.errors.values(), ElementsAre("<unexpected_response_type:Robots>"));
    ASSERT_TRUE(heard.states.waitForCount(4));
    EXPECT_THAT(heard.states.values(), ElementsAre(true, false, true, false));
}

TEST_F(PollPendingTasksServiceOverFakeClientTest, NoReplyIsAnErrorOfItsOwn) {
    client.emitStatus(Status::CONNECTED);
    fetch();  // the scriptable client answers nothing by default
    ASSERT_TRUE(heard.errors.waitForCount(1));
    // The same text as for a PendingTasks reply without its payload.
    EXPECT_THAT(heard.errors.values(), ElementsAre("<response_is_null>"));
}

TEST_F(PollPendingTasksServiceOverFakeClientTest, ListenerAddedTwiceHearsTwiceAndOneRemovalLeavesOne) {
    client.emitStatus(Status::CONNECTED);
    replyWith(ServerType::PendingTasks);
    // Shared with the listener: a delivery may still be finishing its push when the test ends.
    auto twiceShared = std::make_shared<testing::Inbox<bool>>();
    testing::Inbox<bool>& twice = *twiceShared;
    auto listener = std::make_shared<const std::function<void(bool)>>(
        [twiceShared](bool running) { twiceShared->push(running); });
    poller.addOnGetPendingTasksState(listener);
    poller.addOnGetPendingTasksState(listener);
    fetch();
    ASSERT_TRUE(twice.waitForCount(4));
    poller.removeOnGetPendingTasksState(listener);
    // Removal goes by the pointer and not by the function behind it: this new pointer to an equal
    // function removes nothing, so one registration stays for the second fetch.
    poller.removeOnGetPendingTasksState(std::make_shared<const std::function<void(bool)>>(*listener));
    fetch();
    poller.removeOnGetPendingTasksState(listener);
    // Deliveries run one after another: once the third fetch has been heard, the second one's are complete.
    fetch();
    ASSERT_TRUE(heard.states.waitForCount(6));
    // The first fetch is heard twice at its start and twice at its end, the second once each, and
    // the third not at all.
    EXPECT_THAT(twice.values(), ElementsAre(true, true, false, false, true, false));
}

}  // namespace
}  // namespace tallyvane::robotlink
