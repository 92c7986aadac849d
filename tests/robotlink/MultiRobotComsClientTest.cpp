/*
 * Drives the robot link client against a server that the tests script themselves, and checks how
 * requests find their replies and how failures, time-outs, cancellation, lost links, listeners and
 * the push token are handled. A test sets up options, answers, held lookups or the token first,
 * then connects, then sends. What the client does is read back from shared recorders of messages,
 * errors, statuses and log lines, and from the texts the server received. These fill while the
 * test thread goes on, so a test waits for a count or a value before it compares whole lists. That
 * something did not happen is checked by sending a probe and looking at what was heard before it.
 */
#include "core/robotlink/MultiRobotComsClient.h"

#include "core/logging/CrashlyticsNapierAntilog.h"
#include "core/logging/LocalCrashLog.h"
#include "core/logging/LocalCrashReporter.h"
#include "core/logging/SentryNapierAntilog.h"
#include "core/robotlink/FrameMask.h"
#include "core/robotlink/RequestTimeoutException.h"
#include "core/utility/ClientDisconnectedException.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/ExceptionKind.h"
#include "core/utility/LoopExecutor.h"
#include "core/utility/ManualClock.h"
#include "core/utility/Utility.h"
#include "tests/robotlink/RobotClientFixture.h"
#include "tests/support/HandTurnedLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

namespace tallyvane::robotlink {
namespace {

using testing::decodeRequest;
using ::testing::ElementsAre;
using testing::failureOf;
using ::testing::HasSubstr;
using testing::runOn;
using testing::textOf;
using utility::LogLevel;
using Status = ZorvClientConnectionStatusEnum;
using ClientType = ZorvClientMessageType;
using ServerType = ZorvServerMessageType;

// Adds nothing to the fixture; it names the suite and is the common base of the parameterised
// suites below that need a link.
class MultiRobotComsClientTest : public testing::RobotClientFixture {};

// Builds a Robot reply under an id that no request here uses, so only the robot's id can pair it
// with a request. Without `robotId` the payload stays unset, which is a different case from a
// robot with an empty id.
ZorvServerMessage robotReply(std::optional<std::string> robotId) {
    ZorvServerMessage reply{.id = "server-own-id", .type = ServerType::Robot};
    if (robotId) {
        models::Robot robot;
        robot.id = *robotId;
        reply.robotResponse = RobotResponse{.robot = robot};
    }
    return reply;
}

struct PairingCase {
    // GoogleTest finds this by argument-dependent lookup and then shows the row's name in a
    // failure instead of the object's bytes.
    friend void PrintTo(const PairingCase& row, std::ostream* out) { *out << row.name; }
    // Also becomes the suffix of the test's name, for which GoogleTest accepts only letters,
    // digits and underscores and no duplicates within one instantiation.
    const char* name;
    ZorvClientMessage request;
    // The server's answer; an empty id stands for the request's id.
    ZorvServerMessage reply;
    bool pairs;
};

// Each request gets the same id, "request-id", which differs from the default id in `answering`. A
// row therefore pairs by id only where it asks for that explicitly.
ZorvClientMessage asking(ClientType type, std::optional<std::string> robotId = std::nullopt) {
    return {.id = "request-id", .robotId = std::move(robotId), .type = type};
}

// With the default id the row tests pairing by type; with "" it tests pairing by id, because the
// test body fills in the request's id.
ZorvServerMessage answering(ServerType type, std::string id = "server-own-id") {
    return {.id = std::move(id), .type = type};
}

// Needs no link or server, since `isReplyTo` is called without a client object.
class ReplyPairingTest : public ::testing::TestWithParam<PairingCase> {};

TEST_P(ReplyPairingTest, RequestTakesOnlyTheReplyThatAnswersIt) {
    const PairingCase& row = GetParam();
    // A copy, because the parameter is const while the id may have to be filled in: for
    // SameIdWhateverTheType the reply's "" becomes "request-id".
    ZorvServerMessage reply = row.reply;
    if (reply.id.empty()) reply.id = row.request.id;
    EXPECT_EQ(MultiRobotComsClient::isReplyTo(row.request, reply), row.pairs);
}

// The first two rows pair by id although the types do not belong together, the next seven by type
// under a foreign id, and the last four must not pair. For GetRobot the robot ids must agree as
// well: a request without an id matches a reply without payload, but "r1" matches neither "r2" nor
// a missing payload. RunRobotAction is answered by id alone, so even a RunRobotActionResponse
// under another id passes it by.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ReplyPairingTest,
    ::testing::Values(PairingCase{"SameIdWhateverTheType", asking(ClientType::RunRobotAction),
                                  answering(ServerType::Acknowledge, ""), true},
                      PairingCase{"SameIdEvenOfAnUnrelatedType", asking(ClientType::GetRobots),
                                  answering(ServerType::Locations, ""), true},
                      PairingCase{"PendingTasksAnswerGetPendingTasks", asking(ClientType::GetPendingTasks),
                                  answering(ServerType::PendingTasks), true},
                      PairingCase{"RobotsAnswerGetRobots", asking(ClientType::GetRobots),
                                  answering(ServerType::Robots), true},
                      PairingCase{"RobotOfTheSameIdAnswersGetRobot", asking(ClientType::GetRobot, "r1"),
                                  robotReply("r1"), true},
                      PairingCase{"RobotWithoutPayloadAnswersGetRobotWithoutId", asking(ClientType::GetRobot),
                                  robotReply({}), true},
                      PairingCase{"LocationsAnswerGetLocations", asking(ClientType::GetLocations),
                                  answering(ServerType::Locations), true},
                      PairingCase{"RoutesAnswerGetRoutes", asking(ClientType::GetRoutes),
                                  answering(ServerType::Routes), true},
                      PairingCase{"PrintsAnswerGetPrints", asking(ClientType::GetPrints),
                                  answering(ServerType::Prints), true},
                      PairingCase{"RobotOfAnotherIdDoesNotAnswerGetRobot", asking(ClientType::GetRobot, "r1"),
                                  robotReply("r2"), false},
                      PairingCase{"RobotWithoutPayloadDoesNotAnswerGetRobotWithId",
                                  asking(ClientType::GetRobot, "r1"), robotReply({}), false},
                      PairingCase{"PairedTypeOfAnotherRequestDoesNotAnswer", asking(ClientType::GetRobots),
                                  answering(ServerType::PendingTasks), false},
                      PairingCase{"ReplyTypeWithAnotherIdDoesNotAnswerAnIdOnlyRequest",
                                  asking(ClientType::RunRobotAction),
                                  answering(ServerType::RunRobotActionResponse), false}),
    [](const auto& info) { return std::string(info.param.name); });

// The table above end to end: of two replies of the paired type, the one about another robot passes the
// waiting request by; it takes the one about its own, and the listeners hear both.
TEST_F(MultiRobotComsClientTest, WaitingRequestTakesTheReplyAboutItsRobotAndPassesTheOtherBy) {
    // The reply about "r2" goes out first, so a request that took the first Robot reply to come in
    // would return the wrong robot.
    m_server.onText([](const std::string&) -> std::vector<std::string> {
        return {robotReply("r2").toJson(), robotReply("r1").toJson()};
    });
    connect();

    std::optional<ZorvServerMessage> received = send(asking(ClientType::GetRobot, "r1"));
    ASSERT_TRUE(received);
    ASSERT_TRUE(received->robotResponse);
    EXPECT_EQ(received->robotResponse->robot.id, "r1");
    // The request may return before the listeners have heard both replies, so the count is awaited
    // before the order is compared.
    ASSERT_TRUE(m_messages.waitForCount(2));
    std::vector<std::string> heard;
    for (const auto& message : m_messages.values()) heard.push_back(message.robotResponse->robot.id);
    EXPECT_THAT(heard, ElementsAre("r2", "r1"));
}

// `failedResponse` is what the server puts into its Failed reply; `message` is the text expected
// both in the exception and at the error listeners.
struct FailedCase {
    friend void PrintTo(const FailedCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::optional<std::string> failedResponse;
    const char* message;
};

// Uses WithParamInterface rather than TestWithParam, because the fixture already brings in the
// GoogleTest base class and a second copy of it would make the test class ambiguous.
class FailedReplyTest : public MultiRobotComsClientTest, public ::testing::WithParamInterface<FailedCase> {};

TEST_P(FailedReplyTest, FailedReplyFailsTheRequestTellsTheErrorListenersAndKeepsTheLink) {
    // Copied into the handler below, which runs later, when the request reaches the server.
    std::optional<std::string> text = GetParam().failedResponse;
    answer(ClientType::RunRobotAction, [text](const ZorvClientMessage& asked) {
        return ZorvServerMessage{.id = asked.id, .type = ServerType::Failed, .failedResponse = text};
    });
    connect();

    // The id is fixed here because the log line is recognised further down by a prefix that
    // contains it.
    std::exception_ptr failure = sendFailure(request(ClientType::RunRobotAction, "action-7"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(textOf(failure), GetParam().message);
    EXPECT_TRUE(m_errors.waitFor([&](const std::string& e) { return e == GetParam().message; }));
    EXPECT_TRUE(m_log.waitFor([](const testing::LogLine& line) {
        return line.level == LogLevel::ERROR && line.hasError &&
               line.message.starts_with(
                   "sendMessageToServer error for message: ZorvClientMessage(id=action-7,");
    }));
    // A Failed reply is still an answer: only the request fails, while both the client's status
    // and the transport must stay connected.
    EXPECT_EQ(client().getClientConnectionStatus(), Status::CONNECTED);
    EXPECT_TRUE(m_transport.isClientConnected());
}

// The second row covers a Failed reply that carries no text: the request then fails with a fixed
// placeholder, so neither the caller nor the listeners get an empty message.
INSTANTIATE_TEST_SUITE_P(Texts, FailedReplyTest,
                         ::testing::Values(FailedCase{"WithText", "Robot is busy", "Robot is busy"},
                                           FailedCase{
                                               "WithoutText", std::nullopt,
                                               "<server_returned_failed_response_type_with_no_message>"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MultiRobotComsClientTest, UndecodableFrameIsDroppedAndTheNextOneIsHandled) {
    connect();
    // The two bad frames fail at different stages, one as valid JSON with an unknown type and the
    // other as no JSON at all, yet both must end in the same error line.
    m_server.sendText("{\"id\":\"m1\",\"type\":\"NoSuchType\"}");
    m_server.sendText("not json at all");
    ZorvServerMessage message{.id = "m2", .type = ServerType::Message};
    m_server.sendText(message.toJson());

    // The valid frame was sent last, so once it is heard the two before it have been dealt with.
    // The size check that follows then shows that neither of them reached the listeners.
    ASSERT_TRUE(m_messages.waitForCount(1));
    EXPECT_EQ(m_messages.values().size(), 1u);
    EXPECT_EQ(m_messages.values()[0].id, "m2");
    auto decodeFailures = m_log.lines();
    EXPECT_EQ(std::count_if(decodeFailures.begin(), decodeFailures.end(),
                            [](const testing::LogLine& line) {
                                return line.level == LogLevel::ERROR && line.hasError &&
                                       line.message == "Failed to decode server message into ZorvResponse";
                            }),
              2);
    EXPECT_TRUE(m_log.has(LogLevel::INFO, "Server response: " + message.toJson()));
    EXPECT_EQ(client().getClientConnectionStatus(), Status::CONNECTED);
}

// A peer's oversized frame reaches the console and the report files only in part: each line stays short, the
// credentials in it stay masked, and the report files keep within their rotation limit.
TEST_F(MultiRobotComsClientTest, OversizedFramesStayOutOfTheLogsAndReports) {
    fixtures::TempFolder reports;
    logging::LocalCrashReporter reporter{reports.path()};
    logging::LocalCrashLog crashLog{reports.path()};
    auto breadcrumbs =
        std::make_shared<logging::SentryNapierAntilog>(reporter, LogLevel::INFO, LogLevel::ASSERT);
    auto crashLines =
        std::make_shared<logging::CrashlyticsNapierAntilog>(crashLog, LogLevel::INFO, LogLevel::ASSERT);
    utility::Log::addSink(breadcrumbs);
    utility::Log::addSink(crashLines);
    // Declared after the folder, the reporter, the crash log and the sinks, and therefore
    // destroyed before them, also when an ASSERT leaves the test early. The sinks are registered
    // in a log that outlives this test, so they must be taken out before the things they write to
    // are gone.
    struct Removal {
        std::vector<std::shared_ptr<utility::LogSink>> sinks;
        ~Removal() {
            for (auto& sink : sinks) utility::Log::removeSink(sink);
        }
    } removal{{breadcrumbs, crashLines}};

    connect();
    // 12 MB that decode as far as an instant that is no instant: logged as a frame, as a server response
    // and in the decoding error.
    const std::string huge(12 * 1000 * 1000, '9');
    m_server.sendText(R"({"id":"big","type":"Acknowledge","password":"hunter2","createdAt":")" + huge +
                      "\"}");
    ASSERT_TRUE(m_log.waitFor([](const testing::LogLine& line) {
        return line.message == "Failed to decode server message into ZorvResponse";
    }));
    // Adds up each line's message and the text of its error, since the frame could leak through
    // either. The limit is 65,536 characters against a frame of more than 12,000,000, so a single
    // uncut copy anywhere would exceed it.
    std::size_t total = 0;
    for (const auto& line : m_log.lines()) {
        total += line.message.size() + (line.hasError ? utility::readableMessage(line.error).size() : 0);
        EXPECT_EQ(line.message.find("hunter2"), std::string::npos);
    }
    EXPECT_LT(total, 64u * 1024);
    // Pins the order of masking before cutting. The mask "****" is three characters shorter than
    // "hunter2", so cutting first would leave three of the nines fewer in the line.
    EXPECT_TRUE(m_log.has(
        LogLevel::INFO,
        "Websocket client received message: " +
            utility::cutText(
                R"({"id":"big","type":"Acknowledge","password":"****","createdAt":")" + huge + "\"}",
                kFrameLogLimit)));
    // The same limit holds for each report file by itself. An extension of ".1" marks a rotated
    // file, so finding one means that this single frame filled a file up.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(reports.path())) {
        if (!entry.is_regular_file()) continue;
        EXPECT_LT(entry.file_size(), 64u * 1024) << entry.path();
        EXPECT_NE(entry.path().extension(), ".1") << "rotated: " << entry.path();
    }
    EXPECT_EQ(client().getClientConnectionStatus(), Status::CONNECTED);
}

TEST_F(MultiRobotComsClientTest, NoReplyWithinTheLimitIsATimeOutThatClosesTheLinkAndReachesNoListener) {
    // Set before the client connects and kept short, because this test really waits for the limit
    // to pass.
    m_options.replyTimeout = std::chrono::milliseconds(100);
    connect();

    std::exception_ptr failure = sendFailure(request(ClientType::RunRobotAction));
    ASSERT_TRUE(failure);
    // A time-out and a caller's own cancellation both end the wait early, so the failure must be
    // distinguishable: callers treat a cancellation as no error.
    EXPECT_FALSE(utility::isCancellation(failure));
    EXPECT_THROW(std::rethrow_exception(failure), RequestTimeoutException);
    EXPECT_TRUE(m_statuses.waitFor([](Status s) { return s == Status::DISCONNECTED; }));
    // The client's status alone would not show that the socket is gone; the server must see its
    // session end too.
    EXPECT_TRUE(m_server.waitUntil([&] { return m_server.openSessionCount() == 0; }));
    EXPECT_EQ(client().getClientConnectionStatus(), Status::DISCONNECTED);

    // The short limit has done its work; the probe that follows is not meant to run into it.
    m_options.replyTimeout = std::chrono::seconds(8);
    EXPECT_THAT(errorsHeardBeforeProbe(), ::testing::IsEmpty());
}

// The time-outs end with the last request waiting and start again with the next one.
TEST_F(MultiRobotComsClientTest, ARequestGoingUnansweredAfterAnEarlierTimeOutTimesOutToo) {
    m_options.replyTimeout = std::chrono::milliseconds(100);
    for (const char* id : {"first", "second"}) {
        // The second round needs a link of its own, because the time-out of the first one closed
        // the link it was sent on.
        connect();
        std::exception_ptr failure = sendFailure(request(ClientType::RunRobotAction, id));
        ASSERT_TRUE(failure) << id;
        EXPECT_TRUE(utility::isFailureOf<RequestTimeoutException>(failure)) << id << ": " << textOf(failure);
        ASSERT_TRUE(m_statuses.waitFor([](Status s) { return s == Status::DISCONNECTED; }));
    }
}

// The staff read what happened in their own words; the request's id, no word of theirs, goes to the log.
TEST_F(MultiRobotComsClientTest, ATimeOutReadsAsTheStaffsTextAndLeavesTheRequestIdToTheLog) {
    m_options.replyTimeout = std::chrono::milliseconds(100);
    connect();
    const ZorvClientMessage asked = request(ClientType::RunRobotAction);

    std::exception_ptr failure = sendFailure(asked);
    ASSERT_TRUE(failure);
    EXPECT_EQ(utility::readableMessage(failure), "<no_reply_from_robot_server>");
    try {
        std::rethrow_exception(failure);
    } catch (const RequestTimeoutException& timeout) {
        EXPECT_EQ(timeout.requestId(), asked.id);
    }
    // The log is read only after the request has failed, and matching needs the id and the
    // exception together. Two exception pointers are equal only when they refer to the same
    // exception object, so an error line about some other failure does not count.
    const auto logged = m_log.lines();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                            [&](const auto& line) {
                                return line.level == LogLevel::ERROR && line.error == failure &&
                                       line.message.find(asked.id) != std::string::npos;
                            }))
        << "no error line names the request " << asked.id;
}

TEST_F(MultiRobotComsClientTest, CallersCancellationIsNoTimeOutAndKeepsTheLink) {
    connect();
    // The client is passed as a parameter and not captured: parameters live in the coroutine's
    // frame, while captures live in the lambda object, a temporary that is gone before the
    // coroutine ends.
    testing::Running waiting(m_pool.executor(), [](MultiRobotComsClient& c) -> utility::Awaitable<void> {
        auto sending = c.sendMessageToServer({.id = "slow", .type = ClientType::RunRobotAction}, true);
        co_await std::move(sending);
    }(client()));
    // Once the server has the text, the request is past its write, so the cancellation strikes the
    // wait for the reply.
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.receivedTexts().size() == 1; }));

    EXPECT_TRUE(waiting.cancelAndWait());
    EXPECT_EQ(client().getClientConnectionStatus(), Status::CONNECTED);
    EXPECT_THAT(errorsHeardBeforeProbe(), ::testing::IsEmpty());
    // Taken after the probe, which could use the link as it stood. A DISCONNECTED or a second
    // CONNECTING here would mean that the cancellation had taken the link down.
    EXPECT_THAT(m_statuses.values(), ElementsAre(Status::CONNECTING, Status::CONNECTED));
}

struct GoneContextCase {
    friend void PrintTo(const GoneContextCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    // False: the I/O pool is stopped before the request, so its frame is never written.
    bool linkRuns;
};

// Lets a request wait on an I/O context that the test turns itself and can destroy at a chosen
// moment, while the link runs on the pool.
class GoneContextTest : public MultiRobotComsClientTest,
                        public ::testing::WithParamInterface<GoneContextCase> {
protected:
    // Work of the link may still pause on the clock on the pool as the test ends: the pool stops before the
    // clock goes.
    ~GoneContextTest() override { m_pool.stop(); }

    // Runs `context` until `condition` holds; false when it has not after a generous while.
    static bool runUntil(boost::asio::io_context& context, const std::function<bool()>& condition) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // The condition is checked before the clock and before any handler runs, so one that
        // already holds returns true without turning the context.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            // A context that runs out of work counts as stopped, and from then on `run_one_for`
            // returns at once without running anything. The restart makes work that arrives later
            // run.
            context.restart();
            // Turns in slices of 10 ms, so a condition that changes on another thread is noticed
            // soon even when this context has nothing to do.
            context.run_one_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // Stands still, so only a reply could end a wait.
    utility::ManualClock replyClock;
};

// The calling coroutine belongs to its own I/O context: when that context goes while the request still waits
// (for its turn on the wire, or for its reply), the call goes with it, whatever the link still holds.
TEST_P(GoneContextTest, RequestWaitingWhenItsCallersContextGoesIsFreedWithItAndResumedByNobody) {
    // Built here instead of taken from `client()`, so that its time-outs run on `replyClock`,
    // which no one moves forward.
    MultiRobotComsClient link(m_dataStore, m_mdns, m_transport, m_tokens, m_strings, m_pool.executor(),
                              replyClock, m_options);
    // Registered on this client by hand, because the check at the end of the test needs to hear
    // the late reply.
    link.addServerMessageListener(m_messageListener);
    runOn(m_pool.executor(), link.connectToServer(config()));
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.openSessionCount() == 1; }));
    if (!GetParam().linkRuns) m_pool.stop();

    auto callerContext = std::make_unique<boost::asio::io_context>();
    // Moved into the coroutine as an argument, which leaves the coroutine's frame as the only
    // owner. The weak pointer then expires exactly when that frame is destroyed, which shows from
    // outside whether the call was freed.
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> heldByTheCall = held;
    // Atomic because a stray resumption could come from a pool thread while the test reads the
    // flag.
    std::atomic<bool> resumed{false};
    boost::asio::co_spawn(
        utility::Executor(callerContext->get_executor()),
        [](MultiRobotComsClient& c, std::shared_ptr<int>) -> utility::Awaitable<void> {
            auto sending = c.sendMessageToServer({.id = "parked", .type = ClientType::RunRobotAction}, true);
            co_await std::move(sending);
        }(link, std::move(held)),
        [&resumed](std::exception_ptr) { resumed = true; });
    if (GetParam().linkRuns) {
        // The request's time-out starts as it begins to wait for its reply.
        ASSERT_TRUE(runUntil(*callerContext, [&] { return replyClock.sleeperCount() == 1; }));
    } else {
        // `poll` returns the number of handlers it ran, so this goes on until nothing is ready.
        // With the pool stopped nothing further can arrive, and the request is left waiting for
        // its turn to write.
        while (callerContext->poll() != 0) {
        }
    }
    // Shows that the call is really parked at this point; had it ended already, the expiry checked
    // below would prove nothing.
    ASSERT_FALSE(heldByTheCall.expired());

    // Destroying the context destroys the handlers it still holds and, with them, the suspended
    // coroutine and its locals, without running it any further.
    callerContext.reset();
    EXPECT_TRUE(heldByTheCall.expired());
    EXPECT_FALSE(resumed);
    // The pool is stopped in this case, so there is nothing left that could receive a late reply.
    if (!GetParam().linkRuns) return;
    // Sends the answer to a request whose caller is gone. The link must treat it as an ordinary
    // message and not reach for the freed call.
    m_server.sendText(
        ZorvServerMessage{.id = "parked", .type = ServerType::Acknowledge, .acknowledge = Acknowledge{}}
            .toJson());
    // Hearing the message shows that the link has handled the frame; only then does the unset flag
    // below mean that no one was resumed.
    EXPECT_TRUE(m_messages.waitFor([](const ZorvServerMessage& m) { return m.id == "parked"; }));
    EXPECT_FALSE(resumed);
}

INSTANTIATE_TEST_SUITE_P(Waits, GoneContextTest,
                         ::testing::Values(GoneContextCase{"ForItsReply", true},
                                           GoneContextCase{"ForItsTurnOnTheWire", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ways a link ends under a waiting request: the first two start at the server, the last two at
// the client.
enum class LinkEnd { ServerCloses, ConnectionDrops, ClientDisconnects, ClientConnectsAgain };

struct LinkEndCase {
    friend void PrintTo(const LinkEndCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    LinkEnd end;
    // The status once the waiting request has failed and cleaned up after itself.
    Status after;
};

class LinkEndTest : public MultiRobotComsClientTest, public ::testing::WithParamInterface<LinkEndCase> {
protected:
    void endTheLink(LinkEnd end) {
        // There is no default branch, so a compiler that checks switches over enums can point out
        // a value added without its own way of ending the link.
        switch (end) {
            case LinkEnd::ServerCloses:
                m_server.closeWith(1000, "bye");
                break;
            case LinkEnd::ConnectionDrops:
                m_server.dropConnections();
                break;
            case LinkEnd::ClientDisconnects:
                disconnect();
                break;
            case LinkEnd::ClientConnectsAgain:
                // Connecting while a link is open replaces that link, so the request loses the one
                // it went out on although the client ends up connected.
                connect();
                break;
        }
    }
};

// The end of the link a request went out on ends its wait at once, long before its time-out, as a lost link
// rather than a failure; the request's own clean-up leaves a newer link alone.
TEST_P(LinkEndTest, RequestWaitingWhenItsLinkEndsFailsDisconnectedAtOnce) {
    // An hour is far beyond the 15 seconds allowed below, so a result within them cannot come from
    // the time-out.
    m_options.replyTimeout = std::chrono::hours(1);
    connect();
    auto waiting = boost::asio::co_spawn(
        m_pool.executor(), client().sendMessageToServer(request(ClientType::GetRobots, "stranded"), true),
        boost::asio::use_future);
    // The request has to be out on the old link before that link ends; otherwise the test would
    // show a failed send and not an interrupted wait.
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.receivedTexts().size() == 1; }));

    endTheLink(GetParam().end);
    // The wait has a limit because `get` has none: a request that is never released fails the test
    // here instead of hanging it.
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(15)), std::future_status::ready);
    EXPECT_THROW(waiting.get(), utility::ClientDisconnectedException);
    ASSERT_TRUE(m_statuses.waitFor([&](Status s) { return s == GetParam().after; }));
    EXPECT_EQ(client().getClientConnectionStatus(), GetParam().after);
    if (GetParam().after == Status::CONNECTED) {
        // Exactly these four statuses: a request that cleaned up the newer link as if it were its
        // own would add a DISCONNECTED.
        EXPECT_THAT(m_statuses.values(), ElementsAre(Status::CONNECTING, Status::CONNECTED,
                                                     Status::CONNECTING, Status::CONNECTED));
        EXPECT_TRUE(m_transport.isClientConnected());
    }
    EXPECT_THAT(errorsHeardBeforeProbe(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LinkEndTest,
    ::testing::Values(LinkEndCase{"ServerCloses", LinkEnd::ServerCloses, Status::DISCONNECTED},
                      LinkEndCase{"ConnectionDrops", LinkEnd::ConnectionDrops, Status::DISCONNECTED},
                      LinkEndCase{"ClientDisconnects", LinkEnd::ClientDisconnects, Status::DISCONNECTED},
                      LinkEndCase{"ClientConnectsAgain", LinkEnd::ClientConnectsAgain, Status::CONNECTED}),
    [](const auto& info) { return std::string(info.param.name); });

using tallyvane::testing::HandTurnedLoop;

// The reply is in before its request, called on a loop that never runs a handler inline, starts to wait for
// it: the wait takes it at once, and the race with the time-out ends inside the call, not in the loop.
TEST_F(MultiRobotComsClientTest, ReplyInBeforeTheWaitOnALoopThatNeverRunsInlineIsTakenAtOnce) {
    answer(ClientType::GetRobots, [](const ZorvClientMessage& asked) {
        return ZorvServerMessage{.id = asked.id, .type = ServerType::Robots};
    });
    connect();
    // Nothing spawned on this loop moves until the test turns it, which lets the reply arrive
    // while the call stands still.
    HandTurnedLoop loop;
    // Plain variables are enough, since the completion handler runs on the loop and the loop runs
    // only while this thread turns it.
    bool done = false;
    std::exception_ptr failure;
    std::optional<ZorvServerMessage> reply;
    boost::asio::co_spawn(loop.executor(),
                          client().sendMessageToServer(request(ClientType::GetRobots, "early"), true),
                          [&](std::exception_ptr error, std::optional<ZorvServerMessage> answered) {
                              failure = error;
                              reply = std::move(answered);
                              done = true;
                          });
    // One turn takes the call to its wait for the write; the loop stands still while the request goes out
    // and its reply comes back.
    int turns = 0;
    // The counter is 0 at the first check and 1 at the second, so the condition holds after a
    // single turn.
    ASSERT_TRUE(loop.runUntil([&] { return turns++ == 1; }));
    // The listener hearing "early" shows that the client has received the reply, while the call
    // has not yet begun to wait for it.
    ASSERT_TRUE(m_messages.waitFor([](const ZorvServerMessage& m) { return m.id == "early"; }));
    ASSERT_FALSE(done);

    ASSERT_TRUE(loop.runUntil([&] { return done; }));
    EXPECT_FALSE(failure) << textOf(failure);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->id, "early");
}

TEST_F(MultiRobotComsClientTest, RequestStillWaitingWhenTheClientGoesEndsAborted) {
    // The test owns this client, so it can destroy it in the middle of a request.
    auto link = std::make_unique<MultiRobotComsClient>(m_dataStore, m_mdns, m_transport, m_tokens, m_strings,
                                                       m_pool.executor(), m_clock, m_options);
    runOn(m_pool.executor(), link->connectToServer(config()));
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.openSessionCount() == 1; }));
    auto waiting = boost::asio::co_spawn(
        m_pool.executor(),
        link->sendMessageToServer({.id = "orphan", .type = ClientType::RunRobotAction}, true),
        boost::asio::use_future);
    // The request must be waiting for its reply before the client goes, or the test would cover a
    // call that had not yet been sent.
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.receivedTexts().size() == 1; }));

    link.reset();
    // The wait ends with an Asio error and not with ClientDisconnectedException, which is what a
    // request gets when its link ends under a living client.
    EXPECT_THROW(waiting.get(), boost::system::system_error);
}

TEST_F(MultiRobotComsClientTest, SendWithoutLinkRaisesClientDisconnectedAndTellsNoListener) {
    // No `connect()` comes before this, so the request fails before anything is written.
    std::exception_ptr failure = sendFailure(request(ClientType::GetRobots));
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), utility::ClientDisconnectedException);
    EXPECT_EQ(textOf(failure), "Client is not connected to server");
    EXPECT_TRUE(m_server.receivedTexts().empty());
    EXPECT_THAT(errorsHeardBeforeProbe(), ::testing::IsEmpty());
    // The status was DISCONNECTED already: nothing announced before the probe's own connection.
    EXPECT_THAT(m_statuses.values(), ElementsAre(Status::CONNECTING, Status::CONNECTED));
}

TEST_F(MultiRobotComsClientTest, SendWithoutWaitingReturnsNothingOnceTheFrameIsOut) {
    connect();
    // No answer is set up for this type. With `false` the call must come back empty after the
    // write, so a hang or a failure here would mean that it waited for a reply.
    std::optional<ZorvServerMessage> none =
        send(request(ClientType::StartNextTask, "fire-and-forget"), false);
    EXPECT_FALSE(none);
    // That the write has finished does not mean the server has read the frame yet, hence the wait.
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.receivedTexts().size() == 1; }));
    EXPECT_EQ(receivedRequests()[0].id, "fire-and-forget");
}

TEST_F(MultiRobotComsClientTest, TwoWaitingRequestsOfOneTypeAreBothAnsweredByOneReply) {
    // The counter sits behind a shared pointer because the handler is a copyable function object
    // with a const call operator; copies share the count. The first request gets no answer. The
    // second gets one reply whose id "broadcast" matches neither request, so both can take it only
    // by its type.
    m_server.onText([calls = std::make_shared<int>(0)](const std::string&) -> std::vector<std::string> {
        if (++*calls < 2) return {};
        return {ZorvServerMessage{.id = "broadcast", .type = ServerType::Locations}.toJson()};
    });
    connect();
    auto first = boost::asio::co_spawn(m_pool.executor(),
                                       client().sendMessageToServer(request(ClientType::GetLocations), true),
                                       boost::asio::use_future);
    // Keeps the order fixed: the first request is out before the second one triggers the only
    // reply.
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.receivedTexts().size() == 1; }));
    std::optional<ZorvServerMessage> second = send(request(ClientType::GetLocations));

    ASSERT_TRUE(second);
    EXPECT_EQ(second->id, "broadcast");
    // The server sends nothing more, so this returns only because the reply that answered the
    // second request also ended this wait.
    std::optional<ZorvServerMessage> firstReply = first.get();
    ASSERT_TRUE(firstReply);
    EXPECT_EQ(firstReply->id, "broadcast");
}

TEST_F(MultiRobotComsClientTest, ReconnectGoesThroughConnectingToConnectedWithoutDisconnected) {
    answer(ClientType::GetRobots, [](const ZorvClientMessage& asked) {
        return ZorvServerMessage{.id = asked.id, .type = ServerType::Robots};
    });
    connect();
    // Connects over a link that is still open; the old one is replaced, and listeners must not see
    // a DISCONNECTED in between.
    connect();

    ASSERT_TRUE(m_statuses.waitForCount(4));
    EXPECT_THAT(m_statuses.values(),
                ElementsAre(Status::CONNECTING, Status::CONNECTED, Status::CONNECTING, Status::CONNECTED));
    // The old link's listen task ended without touching the new link.
    EXPECT_TRUE(m_server.waitUntil([&] { return m_server.finishedConnectionCount() == 1; }));
    // A full round trip shows that the new link works; the status alone would still say CONNECTED
    // if its listen task had been stopped along with the old one.
    EXPECT_TRUE(send(request(ClientType::GetRobots)));
    EXPECT_EQ(client().getClientConnectionStatus(), Status::CONNECTED);
    EXPECT_EQ(m_server.openSessionCount(), 1u);

    disconnect();
    ASSERT_TRUE(m_statuses.waitForCount(5));
    EXPECT_EQ(m_statuses.values().back(), Status::DISCONNECTED);
}

TEST_F(MultiRobotComsClientTest, SendFailingWhileANewLinkIsConnectingLeavesThatLinkConnected) {
    connect();
    // Connection two looks the name up twice: the client's check (call 3), then the transport (call 4),
    // which is held while a request fails for want of a link.
    m_mdns.holdFrom(4);
    auto reconnecting =
        boost::asio::co_spawn(m_pool.executor(), client().connectToServer(config()), boost::asio::use_future);
    ASSERT_TRUE(m_statuses.waitForCount(3));
    ASSERT_EQ(m_statuses.values()[2], Status::CONNECTING);

    auto sending = boost::asio::co_spawn(
        m_pool.executor(), client().sendMessageToServer(request(ClientType::GetRobots, "stale"), true),
        boost::asio::use_future);
    // The lookup is released only after this line is logged, so the failure of "stale" falls into
    // the time when the new link is still connecting.
    ASSERT_TRUE(m_log.waitFor([](const testing::LogLine& line) {
        return line.level == LogLevel::ERROR &&
               line.message.starts_with("sendMessageToServer error for message: ") &&
               line.message.find("stale") != std::string::npos;
    }));
    m_mdns.release();
    // Rethrows if the connect failed, so a reconnect broken by the other request's failure ends
    // the test here.
    reconnecting.get();
    EXPECT_THROW(sending.get(), utility::ClientDisconnectedException);

    EXPECT_EQ(client().getClientConnectionStatus(), Status::CONNECTED);
    EXPECT_TRUE(m_transport.isClientConnected());
    ASSERT_TRUE(m_statuses.waitForCount(4));
    // No DISCONNECTED between the last two: the failed request did not announce the end of a link
    // it never used.
    EXPECT_THAT(m_statuses.values(),
                ElementsAre(Status::CONNECTING, Status::CONNECTED, Status::CONNECTING, Status::CONNECTED));
}

TEST_F(MultiRobotComsClientTest, ServerClosingAnnouncesDisconnectedOnceAndTheClientConnectsAgain) {
    connect();
    m_server.closeWith(1000, "bye");
    ASSERT_TRUE(m_statuses.waitForCount(3));
    EXPECT_EQ(m_statuses.values()[2], Status::DISCONNECTED);
    EXPECT_EQ(client().getClientConnectionStatus(), Status::DISCONNECTED);

    // The clean-up ran to its end inside the task it cancelled: the lock is free, the old handlers are gone.
    connect();
    m_server.sendText(ZorvServerMessage{.id = "after", .type = ServerType::Message}.toJson());
    ASSERT_TRUE(m_messages.waitForCount(1));
    EXPECT_EQ(m_messages.values()[0].id, "after");
    // Statuses reach their listeners on the pool: the frame may come first.
    ASSERT_TRUE(m_statuses.waitForCount(5));
    EXPECT_THAT(m_statuses.values(), ElementsAre(Status::CONNECTING, Status::CONNECTED, Status::DISCONNECTED,
                                                 Status::CONNECTING, Status::CONNECTED));
    // One handler per frame: a second copy would have delivered it twice before this one.
    m_server.sendText(ZorvServerMessage{.id = "later", .type = ServerType::Message}.toJson());
    ASSERT_TRUE(m_messages.waitForCount(2));
    EXPECT_EQ(m_messages.values()[1].id, "later");
    EXPECT_EQ(m_messages.values().size(), 2u);
}

TEST_F(MultiRobotComsClientTest, ListenerAddedTwiceHearsTwiceAndOneRemovalLeavesOne) {
    // Shared with the listener: a delivery may still be finishing its push when the test ends.
    auto heardShared = std::make_shared<Recorded<std::string>>();
    Recorded<std::string>& heard = *heardShared;
    // One handle is registered twice; registrations are told apart by the handle, so keeping it is
    // what makes the later removal possible.
    auto listener = std::make_shared<const std::function<void(const ZorvServerMessage&)>>(
        [heardShared](const ZorvServerMessage& m) { heardShared->push(m.id); });
    client().addServerMessageListener(listener);
    client().addServerMessageListener(listener);
    // A handle holding the same function is another registration: removing it leaves both entries.
    client().removeServerMessageListener(
        std::make_shared<const std::function<void(const ZorvServerMessage&)>>(*listener));
    connect();
    m_server.sendText(ZorvServerMessage{.id = "one", .type = ServerType::Message}.toJson());
    ASSERT_TRUE(heard.waitForCount(2));

    client().removeServerMessageListener(listener);
    m_server.sendText(ZorvServerMessage{.id = "two", .type = ServerType::Message}.toJson());
    // Without this third frame a missing removal would go unnoticed: with two entries left, the
    // fourth value would be a second "two", and with none left the count would never reach four.
    m_server.sendText(ZorvServerMessage{.id = "three", .type = ServerType::Message}.toJson());
    ASSERT_TRUE(heard.waitForCount(4));
    EXPECT_THAT(heard.values(), ElementsAre("one", "one", "two", "three"));
}

TEST_F(MultiRobotComsClientTest, ConnectWithoutServiceNameChangesNothing) {
    connect();
    // Only the password is given, so the service name is absent. The client must notice this
    // before it touches the open link.
    models::RobotServerConnectionConfig nameless{.password = "x"};
    std::exception_ptr failure = failureOf(m_pool.executor(), client().connectToServer(nameless));
    ASSERT_TRUE(failure);
    EXPECT_EQ(textOf(failure), "Service name is null");
    EXPECT_EQ(client().getClientConnectionStatus(), Status::CONNECTED);
    EXPECT_TRUE(m_transport.isClientConnected());
    EXPECT_THAT(errorsHeardBeforeProbe(), ::testing::IsEmpty());
}

TEST_F(MultiRobotComsClientTest, NameThatNeverResolvesIsAskedTwiceAndTakesTheOpenLinkDown) {
    connect();
    // `connect()` has made lookups of its own, so only the difference counts: one for the first
    // attempt and one for the retry.
    const int before = m_mdns.calls();
    models::RobotServerConnectionConfig unknown{.serviceName = "Nowhere", .password = "x"};
    std::exception_ptr failure = failureOf(m_pool.executor(), client().connectToServer(unknown));
    ASSERT_TRUE(failure);
    EXPECT_EQ(textOf(failure), "No IP found for service name: Nowhere");
    EXPECT_EQ(m_mdns.calls() - before, 2);
    EXPECT_TRUE(m_log.has(LogLevel::ERROR, "Attempt 1 failed, retrying..."));
    EXPECT_TRUE(m_log.has(LogLevel::ERROR, "No IP found for service name: Nowhere"));
    // In contrast to a missing service name, a name that cannot be resolved fails after the client
    // has begun to replace the link: the open one goes down and the error listeners are told.
    ASSERT_TRUE(m_statuses.waitForCount(3));
    EXPECT_EQ(m_statuses.values()[2], Status::DISCONNECTED);
    EXPECT_TRUE(m_server.waitUntil([&] { return m_server.openSessionCount() == 0; }));
    EXPECT_TRUE(
        m_errors.waitFor([](const std::string& e) { return e == "No IP found for service name: Nowhere"; }));
}

TEST_F(MultiRobotComsClientTest, CancelledConnectTakesTheLinkDownAndTellsNoErrorListener) {
    // The transport's own lookup (call 2) waits, so the connect is cancelled while CONNECTING.
    m_mdns.holdFrom(2);
    testing::Running connecting(m_pool.executor(), client().connectToServer(config()));
    ASSERT_TRUE(m_statuses.waitForCount(1));
    ASSERT_TRUE(connecting.cancelAndWait());
    ASSERT_TRUE(m_statuses.waitForCount(2));
    EXPECT_THAT(m_statuses.values(), ElementsAre(Status::CONNECTING, Status::DISCONNECTED));
    EXPECT_EQ(client().getClientConnectionStatus(), Status::DISCONNECTED);
    // The cancelled connect does leave an error in the log; it is only the listeners that are
    // spared.
    EXPECT_TRUE(m_log.waitFor(
        [](const testing::LogLine& line) { return line.level == LogLevel::ERROR && line.hasError; }));

    // Must come before the probe, which makes a connection of its own and would be stuck in the
    // same held lookup.
    m_mdns.release();
    EXPECT_THAT(errorsHeardBeforeProbe(), ::testing::IsEmpty());
    // The probe's connection succeeded, so the cancelled connect left nothing behind that blocks
    // the next one.
    EXPECT_EQ(client().getClientConnectionStatus(), Status::CONNECTED);
}

TEST_F(MultiRobotComsClientTest, RefusedUpgradeReachesTheErrorListenersTwice) {
    // The server turns the handshake down with HTTP status 403, so the connect fails after the
    // name was resolved.
    m_server.refuseUpgrades(403);
    std::exception_ptr failure = failureOf(m_pool.executor(), client().connectToServer(config()));
    ASSERT_TRUE(failure);
    // Zero ends the refusals; the probe below has to be able to connect.
    m_server.refuseUpgrades(0);
    std::vector<std::string> errors = errorsHeardBeforeProbe();
    // Both entries carry the text of the one failure the caller got: a refused upgrade is reported
    // twice, and this test pins that down.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], textOf(failure));
    EXPECT_EQ(errors[1], textOf(failure));
    EXPECT_THAT(m_statuses.values(),
                ElementsAre(Status::CONNECTING, Status::DISCONNECTED, Status::CONNECTING, Status::CONNECTED));
}

TEST_F(MultiRobotComsClientTest, PushTokenGoesOutOncePerConnectionAndIsStored) {
    m_tokens.set("device-token-123");
    connect();
    // The first connection must have finished with the token before it is replaced, or the
    // reconnect could cut the sending short and change the count.
    ASSERT_TRUE(m_log.waitFor([](const testing::LogLine& l) {
        return l.level == LogLevel::INFO && l.message == "Successfully sent FirebaseMobile to server";
    }));
    connect();
    ASSERT_TRUE(m_server.waitUntil([&] { return receivedOfType(ClientType::FirebaseMobile) == 2; }));
    EXPECT_TRUE(errorsHeardBeforeProbe().empty());
    // Counted again after the probe, since the wait above only shows that the number reached two;
    // a third frame would show up here.
    EXPECT_EQ(receivedOfType(ClientType::FirebaseMobile), 2u);

    for (const auto& sent : receivedRequests()) {
        // Other requests, such as the probe's, may be among the received ones and carry no token.
        if (sent.type != ClientType::FirebaseMobile) continue;
        ASSERT_TRUE(sent.firebaseMobileRequest);
        EXPECT_EQ(sent.firebaseMobileRequest->firebasePushNotificationToken, "device-token-123");
    }
    auto stored = runOn(m_pool.executor(), m_dataStore.getFbMobileTokenSaved());
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, "device-token-123");
    // The token identifies a device, so no message in the log may contain it, at any level.
    for (const auto& line : m_log.messages())
        EXPECT_THAT(line, ::testing::Not(HasSubstr("device-token-123")));
}

TEST_F(MultiRobotComsClientTest, NoPushTokenSendsAndStoresNothing) {
    connect();
    // The probe comes before the count, so a token frame sent on connecting has had time to reach
    // the server.
    EXPECT_TRUE(errorsHeardBeforeProbe().empty());
    EXPECT_EQ(receivedOfType(ClientType::FirebaseMobile), 0u);
    auto stored = runOn(m_pool.executor(), m_dataStore.getFbMobileTokenSaved());
    // There are two levels here: the outer one tells that the read gave a result, the inner one is
    // the token itself, and an empty inner one means that none was stored.
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, std::nullopt);
}

TEST_F(MultiRobotComsClientTest, PushTokenThatCannotBeStoredIsSentTenTimesAtMost) {
    // A preference file under a plain file can never be written.
    fixtures::writeFile(m_folder.path() / "blocker", "");
    m_preferencePath = m_folder.path() / "blocker" / "settings.preferences_pb";
    m_tokens.set("device-token-123");
    connect();
    // An attempt counts as failed when the token cannot be stored, even though the frame went out.
    // That is why the server sees the same token again, and why the limit is needed.
    ASSERT_TRUE(m_log.waitFor([](const testing::LogLine& l) {
        return l.message == "Failed to send FirebaseMobile to server for attempt 10";
    }));
    EXPECT_TRUE(errorsHeardBeforeProbe().empty());
    // Exactly ten frames for ten attempts; together with the missing line for attempt 11 this
    // shows that the retries end there.
    EXPECT_EQ(receivedOfType(ClientType::FirebaseMobile), 10u);
    EXPECT_FALSE(m_log.has(LogLevel::ERROR, "Failed to send FirebaseMobile to server for attempt 11"));
    // Giving up on the token concerns the token only; the link stays usable.
    EXPECT_EQ(client().getClientConnectionStatus(), Status::CONNECTED);
}

TEST(ReplyPairing, PairingLooksAtIdTypeAndRobotOnly) {
    // Uses the id "a", which differs from the id in `robotReply`, so the first two checks depend
    // on the robot alone: "r1" pairs and "r2" does not. The third has the same id but neither the
    // paired type nor a robot, and still pairs, because a matching id is enough.
    ZorvClientMessage getRobot{.id = "a", .robotId = "r1", .type = ClientType::GetRobot};
    EXPECT_TRUE(MultiRobotComsClient::isReplyTo(getRobot, robotReply("r1")));
    EXPECT_FALSE(MultiRobotComsClient::isReplyTo(getRobot, robotReply("r2")));
    EXPECT_TRUE(
        MultiRobotComsClient::isReplyTo(getRobot, ZorvServerMessage{.id = "a", .type = ServerType::Failed}));
}

}  // namespace
}  // namespace tallyvane::robotlink
