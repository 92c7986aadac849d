/*
 * Drives a real websocket client against a fake TLS server on the loopback address and checks what
 * the server saw, what was logged and what the listeners were told. The shared fixture pins the
 * server's certificate in a temporary file, answers the name lookup with the server's address and
 * builds the client on first use, so a test changes options before it touches the client.
 * Coroutines run on the fixture's pool while the test thread blocks on futures, inboxes or server
 * conditions. Keep-alive time comes from a manual clock that tests advance by hand. Tables of
 * cases cover refused certificates, refused configurations and the making of client ids.
 */
#include "core/robotlink/WebsocketClient.h"
#include "core/utility/ClientDisconnectedException.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/IoPool.h"
#include "core/utility/ManualClock.h"
#include "core/utility/TimeoutException.h"
#include "tests/fixtures/FakeRobotServer.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/robotlink/TestSupport.h"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <numeric>
#include <regex>
#include <vector>

namespace tallyvane::robotlink {
namespace {

using fixtures::FakeRobotServer;
using models::RobotServerConnectionConfig;
using ::testing::ElementsAre;
using testing::FakeMdnsService;
using ::testing::HasSubstr;
using testing::Inbox;
using testing::RecordingLogSink;
using testing::runOn;
using utility::LogLevel;

// Wraps a lambda in the shared function type the client's listener methods take. The argument type
// is picked by asking whether the lambda accepts a string; if not, it is taken to be an error
// listener. A generic lambda that accepts both would therefore become a message listener.
template <typename F>
auto listener(F f) {
    using Arg = std::conditional_t<std::is_invocable_v<F, const std::string&>, const std::string&,
                                   const std::exception_ptr&>;
    // The shared pointer is what a test hands back to removeMessageListener(), so a test that
    // removes a listener has to keep it.
    return std::make_shared<const std::function<void(Arg)>>(std::move(f));
}

// An exception_ptr can only be read by throwing it again. The pointer must not be null, which is
// why tests assert that a failure exists before asking for its text. Something not derived from
// std::exception passes through to the caller.
std::string textOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

class WebsocketClientTest : public ::testing::Test {
protected:
    // The starting state is one in which a connect succeeds: the pinned file holds the server's
    // own certificate and the service name resolves to its address. Tests of refusals change one
    // of these afterwards.
    WebsocketClientTest() {
        m_server.certificate().writeDer(m_pinPath);
        m_mdns.answer("Venue Server", m_server.address());
    }
    ~WebsocketClientTest() override {
        // The destructor body runs before the members are destroyed, so the pool is still there to
        // carry the cancellation through to the collectors.
        m_scope.cancel();
        // A collector cancelled at the gate leaves it on the pool; the gate's timers must go before the pool.
        while (m_gate.sleeperCount() != 0) std::this_thread::yield();
    }

    // Built anew on each call from the fixture's current state. Tests that need another port or
    // time limit take this as a base, change their copy and build m_client themselves.
    WebsocketClient::Options options() const {
        WebsocketClient::Options o;
        o.port = m_server.port();
        o.pinnedCertificatePath = m_pinPath;
        o.deviceName = [] { return "Front Desk #2"; };
        if (m_maxMessageSize) o.maxMessageSize = *m_maxMessageSize;
        return o;
    }

    // Creates the client on the first call and returns the same one afterwards, so options are
    // fixed at that moment. Setting m_maxMessageSize later has no effect on it, and a test that
    // assigns m_client beforehand gets its own client back from here.
    WebsocketClient& client() {
        if (!m_client) m_client = std::make_unique<WebsocketClient>(m_mdns, m_signOut, options(), m_clock);
        return *m_client;
    }

    // Returns equal values for equal arguments, so a test can call it again to compare with the
    // configuration a sign-out request carries.
    RobotServerConnectionConfig config(std::optional<std::string> password = "s3cret") const {
        return {.serviceName = "Venue Server", .password = std::move(password), .name = "Venue"};
    }

    void connect(std::optional<std::string> password = "s3cret") {
        runOn(m_pool.executor(), client().connect(config(std::move(password))));
    }

    // Returns null when the connect succeeds, so callers assert on the result before they look
    // into it.
    std::exception_ptr connectFailure(const RobotServerConnectionConfig& connection) {
        try {
            runOn(m_pool.executor(), client().connect(connection));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    // Starts the receive loop in the background. The future ends when the loop does and rethrows
    // its failure, so get() without an exception means that listening ended normally. Letting the
    // future go would not wait for the loop, hence the tests' explicit get().
    std::future<void> listen() {
        return boost::asio::co_spawn(m_pool.executor(), client().listenForMessages(),
                                     boost::asio::use_future);
    }

    // Returns only once the collector has subscribed. The launch merely schedules it on the pool,
    // and without the wait a close could raise its sign-out before anyone collects.
    void collectSignOuts() {
        m_scope.launch(m_signOut.collect(
            [this](models::SignOutRequest request) { m_signOuts.push(std::move(request)); }));
        while (m_signOut.subscriptionCount() == 0) std::this_thread::yield();
    }

    // Opening the stream empties the file first, so a shorter pin leaves no old bytes behind. The
    // temporary stream closes at the end of the statement, which puts the whole content on disk
    // before the client reads it.
    void writePin(const std::vector<std::uint8_t>& bytes) {
        std::ofstream(m_pinPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Members are destroyed in reverse order, so the order here matters: the log is declared first
    // and still takes lines while the client, the scope and the pool wind down.
    RecordingLogSink m_log;
    // Holds a collector for as long as a test needs; outlives the pool that runs it.
    utility::ManualClock m_gate;
    utility::IoPool m_pool{2};
    fixtures::TempFolder m_folder;
    std::filesystem::path m_pinPath = m_folder.path() / "key.cer";
    FakeRobotServer m_server;
    FakeMdnsService m_mdns;
    // Joins the two sides of a sign-out: the client is built with it and emits into it, and the
    // tests collect from it.
    WebsocketClient::SignOutRequests m_signOut;
    // Drives the keep-alive pings; time stands still unless a test moves it.
    utility::ManualClock m_clock;
    Inbox<models::SignOutRequest> m_signOuts;
    utility::CoroutineScope m_scope{m_pool.executor(), "test"};
    // Declared after the lookup, the sign-out flow and the clock it is built with, so it is gone
    // before they are.
    std::unique_ptr<WebsocketClient> m_client;
    std::optional<std::size_t> m_maxMessageSize;  // the transport's own when empty
};

TEST_F(WebsocketClientTest, PinnedUntrustedCertificateConnectsWithBothHeaders) {
    connect();
    EXPECT_TRUE(client().isClientConnected());
    EXPECT_EQ(client().getCurrentlyConnectedIp(), "127.0.0.1");
    ASSERT_EQ(m_server.upgrades().size(), 1u);
    const auto upgrade = m_server.upgrades()[0];
    EXPECT_EQ(upgrade.target, "/");
    EXPECT_EQ(upgrade.header("UserId"), client().getClientId());
    // In "Front Desk #2" the first space gives one underscore, and the second space and the number
    // sign give the two in a row. The five hex digits differ from one connect to the next, so only
    // their form is checked.
    EXPECT_TRUE(
        std::regex_match(client().getClientId(), std::regex("velmora-user-Front_Desk__2-[0-9a-f]{5}")));
    EXPECT_EQ(upgrade.header("Password"), "s3cret");
    EXPECT_EQ(upgrade.header("Host"), "127.0.0.1:" + std::to_string(m_server.port()));
    auto named = [&](std::string_view name) {
        return std::find_if(upgrade.headers.begin(), upgrade.headers.end(),
                            [&](const auto& h) { return h.first == name; });
    };
    // Both searches return positions in the same header list, so comparing them checks the order
    // on the wire. The header checks above have already shown that both names are present.
    EXPECT_LT(named("UserId"), named("Password"));

    EXPECT_TRUE(m_log.has(LogLevel::INFO, "Connecting to Websocket server at wss://127.0.0.1:" +
                                              std::to_string(m_server.port())));
    EXPECT_TRUE(m_log.has(LogLevel::INFO, "🔐 Received authentication challenge from host: 127.0.0.1"));
    // The ordinary trust check fails for this certificate; the connection goes ahead because the
    // certificate equals the pinned one.
    EXPECT_TRUE(m_log.has(LogLevel::INFO, "🔍 Server trust evaluated: false"));
    EXPECT_TRUE(m_log.has(LogLevel::INFO, "🔍 Certificates match: true"));
    EXPECT_TRUE(m_log.has(LogLevel::INFO, "✅ Certificate match. Trusting server."));
    // The password went out in a header, but no log line may contain it.
    for (const auto& line : m_log.messages()) EXPECT_THAT(line, ::testing::Not(HasSubstr("s3cret")));

    runOn(m_pool.executor(), client().publishMessage("hello"));
    // A finished publish means the client has written the message, not that the server has read
    // it, so the test waits before it looks.
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.receivedTexts().size() == 1; }));
    EXPECT_THAT(m_server.receivedTexts(), ElementsAre("hello"));

    runOn(m_pool.executor(), client().disconnect());
    ASSERT_TRUE(m_server.waitUntil([&] { return !m_server.closeFramesFromClient().empty(); }));
    EXPECT_EQ(m_server.closeFramesFromClient()[0].code, 1000);
    EXPECT_FALSE(client().isClientConnected());
    // A disconnect clears the identity as well as the address; the next connect makes a new id.
    EXPECT_EQ(client().getClientId(), "");
    EXPECT_EQ(client().getCurrentlyConnectedIp(), std::nullopt);
}

TEST_F(WebsocketClientTest, NoPasswordSendsNoPasswordHeader) {
    connect(std::nullopt);
    ASSERT_EQ(m_server.upgrades().size(), 1u);
    EXPECT_EQ(m_server.upgrades()[0].header("Password"), std::nullopt);
    EXPECT_TRUE(m_server.upgrades()[0].header("UserId"));
}

// One way to spoil the pinned file, with the log line it must lead to. PrintTo makes a failing
// case show its name instead of its raw bytes.
struct PinCase {
    friend void PrintTo(const PinCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    // Changes the pinned file given the server's certificate; false removes it.
    std::function<std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>)> pin;
    const char* refusal;
};

class PinRefusalTest : public WebsocketClientTest, public ::testing::WithParamInterface<PinCase> {};

// The certificate is judged during the TLS handshake, before the upgrade request is written. A
// refusal at that point keeps the password header from leaving the client.
TEST_P(PinRefusalTest, RefusedServerNeverSeesTheUpgradeRequest) {
    auto pinned = GetParam().pin(m_server.certificate().certificateDer);
    if (pinned)
        writePin(*pinned);
    else
        std::filesystem::remove(m_pinPath);
    Inbox<std::string> errors;
    client().addErrorListener(listener([&](const std::exception_ptr& e) { errors.push(textOf(e)); }));

    auto failure = connectFailure(config());
    ASSERT_TRUE(failure);
    EXPECT_TRUE(m_log.has(LogLevel::ERROR, GetParam().refusal));
    EXPECT_TRUE(m_log.has(LogLevel::ERROR, "Error connecting to Websocket server"));
    // A refused certificate is reported to the error listeners exactly once, besides being thrown
    // to the caller of connect().
    EXPECT_EQ(errors.values().size(), 1u);
    EXPECT_FALSE(client().isClientConnected());
    EXPECT_EQ(client().getCurrentlyConnectedIp(), std::nullopt);

    // Once the server is done with the connection, it is known that no request reached it.
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.finishedConnectionCount() == 1; }));
    EXPECT_EQ(m_server.tcpConnectionCount(), 1u);
    // The client breaks off inside the handshake, so the server accepted a TCP connection but
    // never completed TLS on it.
    EXPECT_EQ(m_server.tlsHandshakeCount(), 0u);
    EXPECT_TRUE(m_server.upgrades().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Pins, PinRefusalTest,
    ::testing::Values(PinCase{"OneByteDiffers",
                              [](std::vector<std::uint8_t> der) {
                                  // Flips a single bit in the middle and keeps the length, so
                                  // comparing sizes or only the first bytes would not notice the
                                  // change.
                                  der[der.size() / 2] ^= 0x01;
                                  return std::optional(der);
                              },
                              "❌ Certificate mismatch. Rejecting server."},
                      PinCase{"OneByteMore",
                              [](std::vector<std::uint8_t> der) {
                                  // The whole certificate is still there as a prefix; only a
                                  // comparison that includes the length refuses it.
                                  der.push_back(0);
                                  return std::optional(der);
                              },
                              "❌ Certificate mismatch. Rejecting server."},
                      PinCase{"AnotherCertificate",
                              [](std::vector<std::uint8_t>) {
                                  return std::optional(fixtures::TestCertificate::generate().certificateDer);
                              },
                              "❌ Certificate mismatch. Rejecting server."},
                      PinCase{"MissingFile",
                              [](std::vector<std::uint8_t>) {
                                  // Without a pinned file there is nothing to compare with, and
                                  // the server is refused rather than accepted. The log line
                                  // differs from that of a mismatch.
                                  return std::optional<std::vector<std::uint8_t>>();
                              },
                              "❌ Local certificate not found in bundle."}),
    [](const auto& info) { return std::string(info.param.name); });

// Messages handed over before a disconnect all go out, in order, and only then the close frame: a stop that
// closes the link must not lose what staff just sent.
TEST_F(WebsocketClientTest, DisconnectSendsTheQueuedMessagesFirstAndClosesNormally) {
    connect();
    // Long enough that its write is still under way when the others and the close are handed over.
    const std::string large(4 << 20, 'a');
    std::vector<std::string> failures;
    // Records a failure instead of letting it out: with `&&`, an exception from one operand
    // cancels the others, and one failed send would then hide what became of the rest. The closure
    // holds the reference to `failures`, so it has to live until the coroutines are done, which
    // runOn() ensures by blocking.
    auto sending = [&failures](utility::Awaitable<void> publishing) -> utility::Awaitable<void> {
        try {
            co_await std::move(publishing);
        } catch (const std::exception& e) {
            failures.emplace_back(e.what());
        }
    };
    auto sendThenClose = [&]() -> utility::Awaitable<void> {
        using namespace boost::asio::experimental::awaitable_operators;
        // `&&` starts each in turn on this strand, so the writes are queued before the close is asked for.
        co_await (sending(client().publishMessage(large)) && sending(client().publishMessage("second")) &&
                  sending(client().publishMessage("third")) && client().disconnect());
    };
    // The pool may resume coroutines on different threads; the strand runs these one at a time, so
    // `failures` needs no lock.
    runOn(boost::asio::make_strand(m_pool.executor()), sendThenClose());

    ASSERT_TRUE(m_server.waitUntil([&] { return !m_server.closeFramesFromClient().empty(); }));
    EXPECT_THAT(failures, ::testing::IsEmpty());
    const auto texts = m_server.receivedTexts();
    ASSERT_EQ(texts.size(), 3u);
    // Comparing the size is enough here and keeps a failure from printing four megabytes of text.
    EXPECT_EQ(texts[0].size(), large.size());
    EXPECT_EQ(texts[1], "second");
    EXPECT_EQ(texts[2], "third");
    EXPECT_EQ(m_server.closeFramesFromClient()[0].code, 1000);
}

TEST_F(WebsocketClientTest, CloseWith1008SignsOutTheConnectionThatWasConnected) {
    collectSignOuts();
    connect();
    auto listening = listen();
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.openSessionCount() == 1; }));
    m_server.closeWith(1008, "policy");
    // A close by the server is a normal end of listening, even with status 1008, so get() must not
    // throw. The sign-out is checked right after it without another wait, so it must have been
    // collected by the time listening ends.
    listening.get();
    EXPECT_TRUE(m_log.has(LogLevel::WARNING, "WebSocket client closed with code: 1008, message: policy"));
    ASSERT_EQ(m_signOuts.values().size(), 1u);
    // The request carries the full configuration of the connection, password included, and the
    // reason that the server refused the password.
    EXPECT_EQ(m_signOuts.values()[0],
              (models::SignOutRequest{config(), models::SignOutRequest::Reason::SERVER_REFUSED_PASSWORD}));
    EXPECT_FALSE(client().isClientConnected());
    EXPECT_EQ(client().getCurrentlyConnectedIp(), std::nullopt);
}

// Pings keep their interval even when the server pushes more often: its frames do not put them off.
TEST_F(WebsocketClientTest, PingsGoOutOnTheIntervalWhileTheServerPushesMoreOften) {
    Inbox<std::string> received;
    auto onText = listener([&](const std::string& text) { received.push(text); });
    client().addMessageListener(onText);
    connect();
    auto listening = listen();
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.openSessionCount() == 1; }));
    // A quarter of the interval, so twelve pushes cover three intervals and a ping falls due on
    // pushes 4, 8 and 12.
    const auto push = std::chrono::milliseconds(options().pingInterval) / 4;
    for (std::size_t pushed = 1; pushed <= 12; ++pushed) {
        // The keep-alive waits for its next turn before time moves on.
        while (m_clock.sleeperCount() == 0) std::this_thread::yield();
        m_server.sendText("push " + std::to_string(pushed));
        // The frame must have reached the client before time moves, or it could not be said to
        // have arrived between two pings.
        ASSERT_TRUE(received.waitForCount(pushed));
        m_clock.advance(push);
        if (pushed % 4 == 0) {
            ASSERT_TRUE(m_server.waitUntil([&] { return m_server.pingCount() == pushed / 4; }));
        }
        // Integer division gives the expected count: 0 for pushes 1 to 3, 1 for 4 to 7, 2 for 8 to
        // 11 and 3 for 12. Checking after every push also catches a ping that comes too early.
        EXPECT_EQ(m_server.pingCount(), pushed / 4) << "after " << pushed << " pushes";
    }
    EXPECT_TRUE(client().isClientConnected());
    m_server.closeWith(1000);
    listening.get();
}

// A server that has not answered a ping by the time the next one is due is taken for gone.
TEST_F(WebsocketClientTest, UnansweredPingEndsTheConnection) {
    connect();
    auto listening = listen();
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.openSessionCount() == 1; }));
    m_server.stopReading();
    runOn(m_pool.executor(), client().publishMessage("last read"));
    // The server still takes in this one message after stopReading(). Waiting for it makes sure
    // that the pings which follow find a server that no longer reads.
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.receivedTexts().size() == 1; }));
    while (m_clock.sleeperCount() == 0) std::this_thread::yield();
    // The first interval sends a ping. The second one finds it unanswered and closes the
    // connection, so the test needs two separate advances with the keep-alive asleep again in
    // between.
    m_clock.advance(options().pingInterval);
    while (m_clock.sleeperCount() == 0) std::this_thread::yield();
    m_clock.advance(options().pingInterval);
    listening.get();
    EXPECT_TRUE(
        m_log.has(LogLevel::WARNING, "Websocket server did not answer a ping; closing the connection"));
    EXPECT_FALSE(client().isClientConnected());
}

// A send that meets the link closing under it failed; the caller was not cancelled. The close is held at
// the sign-out of status 1008, after the stream has closed and before the session is let go.
TEST_F(WebsocketClientTest, SendMeetingTheServersCloseIsAFailureNotACancellation) {
    Inbox<std::string> errors;
    client().addErrorListener(listener([&](const std::exception_ptr& e) { errors.push(textOf(e)); }));
    m_scope.launch(
        m_signOut.collect([this](models::SignOutRequest) { return m_gate.sleepFor(std::chrono::hours(1)); }));
    while (m_signOut.subscriptionCount() == 0) std::this_thread::yield();
    // This first request only serves to occupy the collector. While it sleeps on the gate's clock
    // it takes no further request, so the sign-out caused by status 1008 has to wait, and the
    // client's closing with it.
    runOn(m_pool.executor(),
          m_signOut.emit(models::SignOutRequest{config()}));  // the collector now waits at the gate
    connect();
    auto listening = listen();
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.openSessionCount() == 1; }));
    m_server.closeWith(1008, "policy");
    // The line shows that the client has seen the close frame. A message published before that
    // could still go out on an open stream.
    ASSERT_TRUE(m_log.waitFor([](const testing::LogLine& line) {
        return line.message == "WebSocket client closed with code: 1008, message: policy";
    }));

    std::exception_ptr failure;
    try {
        runOn(m_pool.executor(), client().publishMessage("late"));
    } catch (...) {
        failure = std::current_exception();
    }
    ASSERT_TRUE(failure);
    // The stream's closing may surface as an aborted operation, which looks like a cancellation.
    // Callers treat the two differently, so the send must report a failure of its own, and the
    // error listeners get the same one.
    EXPECT_FALSE(utility::isCancellation(failure)) << textOf(failure);
    EXPECT_THAT(errors.values(), ElementsAre(textOf(failure)));

    while (m_gate.sleeperCount() == 0) std::this_thread::yield();
    // Ends the collector's first sleep, which frees it to take the waiting sign-out and lets the
    // closing finish. The sleep that this second request starts is cancelled by the fixture's
    // destructor.
    m_gate.advance(std::chrono::hours(1));
    listening.get();
    EXPECT_FALSE(client().isClientConnected());
}

TEST_F(WebsocketClientTest, CloseWithoutStatusLogsNullAndSignsNothingOut) {
    collectSignOuts();
    connect();
    auto listening = listen();
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.openSessionCount() == 1; }));
    m_server.closeWith(std::nullopt);
    listening.get();
    EXPECT_TRUE(m_log.has(LogLevel::WARNING, "WebSocket client closed with code: null, message: null"));
    // A collector was subscribed before the connection was made, so the empty inbox means that no
    // sign-out was raised.
    EXPECT_TRUE(m_signOuts.values().empty());
    EXPECT_FALSE(client().isClientConnected());
}

TEST_F(WebsocketClientTest, ConnectionLostWithoutCloseEndsListeningNormally) {
    connect();
    auto listening = listen();
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.openSessionCount() == 1; }));
    m_server.dropConnections();
    // Losing the connection without a close frame is no error for the listening caller: get()
    // would rethrow one. The session is cleared just as after a proper close.
    listening.get();
    EXPECT_FALSE(client().isClientConnected());
    EXPECT_EQ(client().getClientId(), "");
}

// Senders on several threads at once share the one writer: every message goes out whole and once, each
// sender's in the order it sent them, and each send returns once its own message is out.
TEST_F(WebsocketClientTest, MessagesFromSendersAtOnceGoOutWholeOnceAndInEachSendersOrder) {
    connect();
    constexpr int kSenders = 4;
    constexpr int kEach = 25;
    std::vector<std::future<void>> senders;
    for (int sender = 0; sender < kSenders; ++sender) {
        // The lambda captures nothing and takes the client and the number as parameters.
        // Parameters are kept in the coroutine's frame, whereas captures would be lost with the
        // temporary closure at the end of this statement.
        senders.push_back(boost::asio::co_spawn(
            m_pool.executor(),
            [](WebsocketClient& link, int sender) -> utility::Awaitable<void> {
                for (int i = 0; i < kEach; ++i) {
                    auto sending = link.publishMessage(std::to_string(sender) + ":" + std::to_string(i));
                    // The next message is made only after this send has finished, which fixes the
                    // order within one sender. Between senders any interleaving is allowed.
                    co_await std::move(sending);
                }
            }(client(), sender),
            boost::asio::use_future));
    }
    for (auto& sending : senders) sending.get();

    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.receivedTexts().size() == kSenders * kEach; }));
    std::vector<std::vector<int>> bySender(kSenders);
    for (const auto& text : m_server.receivedTexts()) {
        const auto colon = text.find(':');
        ASSERT_NE(colon, std::string::npos) << text;
        // The text "2:17" adds 17 to the list of sender 2. A message torn or mixed with another
        // would fail to parse or land in the wrong place.
        bySender.at(std::stoul(text.substr(0, colon))).push_back(std::stoi(text.substr(colon + 1)));
    }
    std::vector<int> inOrder(kEach);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    // Comparing with 0 to 24 finds a lost, repeated or reordered message in one step.
    for (const auto& sent : bySender) EXPECT_EQ(sent, inOrder);
    EXPECT_TRUE(client().isClientConnected());
}

TEST_F(WebsocketClientTest, TextFramesReachEveryListenerInOrderAndBinaryFramesAreIgnored) {
    Inbox<std::string> received;
    auto first = listener([&](const std::string& text) { received.push("1:" + text); });
    auto second = listener([&](const std::string& text) { received.push("2:" + text); });
    client().addMessageListener(first);
    client().addMessageListener(second);
    // The same listener is added twice on purpose: each registration counts, so one text reaches
    // it twice, giving "1:a", "2:a", "1:a".
    client().addMessageListener(first);
    connect();
    auto listening = listen();
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.openSessionCount() == 1; }));
    // Sent ahead of the text, so if binary frames were delivered, an extra entry would stand
    // before "1:a" and the final comparison would fail.
    m_server.sendBinary("\x01\x02");
    m_server.sendText("a");
    ASSERT_TRUE(received.waitForCount(3));
    // Takes away one registration, the earliest. First, second, first becomes second, first, so
    // "b" adds two entries and the total goes from three to five.
    client().removeMessageListener(first);
    m_server.sendText("b");
    ASSERT_TRUE(received.waitForCount(5));
    EXPECT_THAT(received.values(), ElementsAre("1:a", "2:a", "1:a", "2:b", "1:b"));
    m_server.closeWith(1000);
    listening.get();
}

TEST_F(WebsocketClientTest, ReceivedFramesAreLoggedWithCredentialsMasked) {
    connect();
    auto listening = listen();
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.openSessionCount() == 1; }));
    m_server.sendText(R"({"id":"a","type":"Prints","prints":{"auth":{"twAccountSid":"AC1","twKeySid":"SK1",)"
                      R"("twKeySecret":"top"},"prints":[]}})");
    // Text that cannot be parsed cannot be masked field by field either, so the log gives only its
    // size, here 8 bytes, and none of its content.
    m_server.sendText("not json");
    m_server.closeWith(1000);
    listening.get();
    EXPECT_TRUE(m_log.has(LogLevel::INFO,
                          R"(Websocket client received message: {"id":"a","type":"Prints","prints":{"auth":)"
                          R"({"twAccountSid":"****","twKeySid":"****","twKeySecret":"****"},"prints":[]}})"));
    EXPECT_TRUE(m_log.has(LogLevel::INFO,
                          "Websocket client received message: (a frame of 8 bytes that is not JSON)"));
}

TEST_F(WebsocketClientTest, ThrowingListenerEndsTheLoopAndDisconnects) {
    Inbox<std::string> errors;
    client().addErrorListener(listener([&](const std::exception_ptr& e) { errors.push(textOf(e)); }));
    client().addMessageListener(
        listener([](const std::string&) { throw std::runtime_error("listener broke"); }));
    connect();
    auto listening = listen();
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.openSessionCount() == 1; }));
    m_server.sendText("x");
    try {
        listening.get();
        FAIL() << "listening ended normally";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "listener broke");
    }
    EXPECT_TRUE(m_log.has(LogLevel::ERROR, "Error while listening for messages"));
    // The listener's exception goes to whoever awaits the loop and to the log. Error listeners are
    // not told, unlike for a failed connect or send.
    EXPECT_TRUE(errors.values().empty());
    EXPECT_FALSE(client().isClientConnected());
    ASSERT_TRUE(m_server.waitUntil([&] { return !m_server.closeFramesFromClient().empty(); }));
    EXPECT_EQ(m_server.closeFramesFromClient()[0].code, 1000);
}

// A message over the limit ends the link at once, though the server goes on sending: nothing waits for a
// closing handshake the peer may never answer.
TEST_F(WebsocketClientTest, MessageOverTheLimitClosesTheLinkWhileTheServerGoesOnSending) {
    // Has to be set before the first call of client(), which copies it into the options.
    m_maxMessageSize = 1024 * 1024;
    Inbox<std::string> received;
    client().addMessageListener(listener([&](const std::string& text) { received.push(text); }));
    connect();
    auto listening = listen();
    ASSERT_TRUE(m_server.waitUntil([&] { return m_server.openSessionCount() == 1; }));
    // Exactly at the limit of 1048576 bytes a message is still delivered; the limit itself is
    // allowed.
    const std::string atTheLimit(*m_maxMessageSize, 'a');
    m_server.sendText(atTheLimit);
    ASSERT_TRUE(received.waitForCount(1));
    const std::string huge(12 * 1000 * 1000, 'x');
    // Three frames of twelve million bytes each keep the server busy sending while the client
    // gives up on the first.
    for (int frame = 0; frame < 3; ++frame) m_server.sendText(huge);
    try {
        listening.get();
        FAIL() << "listening ended normally";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Websocket message larger than 1048576 bytes; connection closed");
    }
    EXPECT_TRUE(m_log.has(LogLevel::ERROR, "Error while listening for messages"));
    EXPECT_FALSE(client().isClientConnected());
    // Nothing of the oversized message reaches a listener, not even a part of it.
    EXPECT_EQ(received.values(), std::vector<std::string>{atTheLimit});
    EXPECT_TRUE(m_server.waitUntil([&] { return m_server.openSessionCount() == 0; }));
}

// The client exists but has never connected. Both calls fail on their own, with different
// exceptions, and neither opens a connection.
TEST_F(WebsocketClientTest, WithoutSessionPublishRaisesAndListenFails) {
    EXPECT_THROW(runOn(m_pool.executor(), client().publishMessage("x")),
                 utility::ClientDisconnectedException);
    try {
        runOn(m_pool.executor(), client().listenForMessages());
        FAIL() << "listened without a session";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Session is null. Please connect first.");
    }
    EXPECT_EQ(m_server.tcpConnectionCount(), 0u);
}

struct RefusedConfigCase {
    friend void PrintTo(const RefusedConfigCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    RobotServerConnectionConfig config;
    const char* message;
};

class RefusedConfigTest : public WebsocketClientTest,
                          public ::testing::WithParamInterface<RefusedConfigCase> {};

TEST_P(RefusedConfigTest, FailsBeforeAnyConnection) {
    // The name with the line break gets an address too. Otherwise the lookup would come up empty,
    // and that case could fail for want of an address rather than for its characters.
    m_mdns.answer("Venue\r\nServer", m_server.address());
    Inbox<std::string> errors;
    client().addErrorListener(listener([&](const std::exception_ptr& e) { errors.push(textOf(e)); }));
    auto failure = connectFailure(GetParam().config);
    ASSERT_TRUE(failure);
    EXPECT_EQ(textOf(failure), GetParam().message);
    // The id is already set when the configuration is refused, so a failed attempt leaves it in
    // place while the address stays empty.
    EXPECT_TRUE(
        std::regex_match(client().getClientId(), std::regex("velmora-user-Front_Desk__2-[0-9a-f]{5}")));
    EXPECT_EQ(client().getCurrentlyConnectedIp(), std::nullopt);
    // A refused configuration only throws: it is neither logged as a connection error nor passed
    // to the error listeners, because no connection was tried.
    EXPECT_TRUE(errors.values().empty());
    EXPECT_FALSE(m_log.has(LogLevel::ERROR, "Error connecting to Websocket server"));
    EXPECT_EQ(m_server.tcpConnectionCount(), 0u);
}

// The cases follow the inputs that must be present and well formed. A line break in the password
// matters because the password becomes a header value, where the break would begin another header
// line.
INSTANTIATE_TEST_SUITE_P(
    Configs, RefusedConfigTest,
    ::testing::Values(RefusedConfigCase{"NoServiceName",
                                        {.password = "p"},
                                        "Service name is required for Websocket connection"},
                      RefusedConfigCase{"UnknownService",
                                        {.serviceName = "Elsewhere"},
                                        "No IP found for service name: Elsewhere"},
                      RefusedConfigCase{"ServiceNameWithLineBreak",
                                        {.serviceName = "Venue\r\nServer"},
                                        "Service name must not contain control characters"},
                      RefusedConfigCase{"PasswordWithLineBreak",
                                        {.serviceName = "Venue Server", .password = "p\r\nX-Injected: 1"},
                                        "Password must not contain control characters"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebsocketClientTest, SecondConnectClosesTheFirstAndSendsANewClientId) {
    connect();
    // Copied before the second connect, which replaces the client's id. Both ids come from the
    // same device name, so they differ only in their hex digits.
    std::string firstId = client().getClientId();
    connect();
    ASSERT_TRUE(m_server.waitUntil([&] { return !m_server.closeFramesFromClient().empty(); }));
    EXPECT_EQ(m_server.closeFramesFromClient()[0].code, 1000);
    ASSERT_EQ(m_server.upgrades().size(), 2u);
    EXPECT_EQ(m_server.upgrades()[0].header("UserId"), firstId);
    EXPECT_EQ(m_server.upgrades()[1].header("UserId"), client().getClientId());
    EXPECT_NE(firstId, client().getClientId());
    EXPECT_TRUE(client().isClientConnected());
}

TEST_F(WebsocketClientTest, ConnectingGivesUpAtItsTimeLimit) {
    // A peer that takes the TCP connection and never answers the TLS handshake.
    boost::asio::io_context io;
    // Nothing ever accepts from this socket: the operating system completes the TCP connection by
    // itself, and the client's TLS greeting stays unanswered. Port 0 lets the system choose a free
    // one.
    boost::asio::ip::tcp::acceptor silent(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    auto o = options();
    o.port = silent.local_endpoint().port();
    o.connectTimeout = std::chrono::milliseconds(200);
    // Built without the fixture's clock, which stands still unless a test moves it, so that clock
    // plays no part in the time limit.
    m_client = std::make_unique<WebsocketClient>(m_mdns, m_signOut, o);
    Inbox<std::string> errors;
    client().addErrorListener(listener([&](const std::exception_ptr& e) { errors.push(textOf(e)); }));
    EXPECT_THROW(runOn(m_pool.executor(), client().connect(config())), utility::TimeoutException);
    // Running out of time counts as a failed connect and is reported to the error listeners once,
    // whereas a cancelled connect is not.
    EXPECT_EQ(errors.values().size(), 1u);
    EXPECT_FALSE(client().isClientConnected());
}

TEST_F(WebsocketClientTest, CancelledConnectTellsNoErrorListener) {
    // A peer that takes the TCP connection and never answers, so the attempt is still open when cancelled.
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor silent(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    auto o = options();
    o.port = silent.local_endpoint().port();
    m_client = std::make_unique<WebsocketClient>(m_mdns, m_signOut, o);
    Inbox<std::string> errors;
    client().addErrorListener(listener([&](const std::exception_ptr& e) { errors.push(textOf(e)); }));
    testing::Running connecting(m_pool.executor(), client().connect(config()));
    ASSERT_TRUE(m_log.waitFor([](const testing::LogLine& line) {
        // Only the start of the line is compared, since the rest holds the address and the port
        // the system chose.
        return line.message.rfind("Connecting to Websocket server at", 0) == 0;
    }));
    EXPECT_TRUE(connecting.cancelAndWait());
    EXPECT_TRUE(m_log.has(LogLevel::ERROR, "Error connecting to Websocket server"));
    // The caller asked for the cancellation, so it is logged but not announced as an error.
    EXPECT_TRUE(errors.values().empty());
    EXPECT_FALSE(client().isClientConnected());
    EXPECT_EQ(client().getCurrentlyConnectedIp(), std::nullopt);
}

TEST_F(WebsocketClientTest, Ipv6AddressGoesInBrackets) {
    std::unique_ptr<FakeRobotServer> server;
    try {
        // The constructor throws where the machine has no IPv6 loopback address, and the test is
        // then skipped rather than failed.
        server = std::make_unique<FakeRobotServer>(fixtures::TestCertificate::generate(), "::1");
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no IPv6 loopback here: " << e.what();
    }
    // This server has a certificate of its own, so the pin and the lookup answer set by the
    // fixture are both replaced before the connect.
    server->certificate().writeDer(m_pinPath);
    m_mdns.answer("Venue Server", "::1");
    auto o = options();
    o.port = server->port();
    m_client = std::make_unique<WebsocketClient>(m_mdns, m_signOut, o);
    runOn(m_pool.executor(), client().connect(config()));
    ASSERT_EQ(server->upgrades().size(), 1u);
    // The brackets separate the colons of the address from the one before the port.
    EXPECT_EQ(server->upgrades()[0].header("Host"), "[::1]:" + std::to_string(server->port()));
    EXPECT_TRUE(m_log.has(LogLevel::INFO,
                          "Connecting to Websocket server at wss://[::1]:" + std::to_string(server->port())));
    // The server is local to this test and goes before the fixture's client does, so the link is
    // closed while both ends still exist.
    runOn(m_pool.executor(), client().disconnect());
}

struct ClientIdCase {
    friend void PrintTo(const ClientIdCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    const char* deviceName;
    const char* prefix;
};

// Needs no server or pool, since the id is made by a static function from the device name alone.
class ClientIdTest : public ::testing::TestWithParam<ClientIdCase> {};

TEST_P(ClientIdTest, ReplacesEveryOtherCharacterByOneUnderscore) {
    std::string id = WebsocketClient::makeClientId(GetParam().deviceName);
    // The prefix is used as part of a regular expression, so a new case must not contain
    // characters with a special meaning there.
    EXPECT_TRUE(std::regex_match(id, std::regex(std::string(GetParam().prefix) + "-[0-9a-f]{5}"))) << id;
}

// Each replaced character gives one underscore, whatever its length in bytes: the last three
// characters of the non-ASCII name take six bytes and become three underscores. A hyphen in the
// device name is replaced as well, so "#-. " gives four. An empty name leaves the prefix's hyphen
// directly before the one that precedes the digits.
INSTANTIATE_TEST_SUITE_P(
    Names, ClientIdTest,
    ::testing::Values(ClientIdCase{"Plain", "Kiosk7", "velmora-user-Kiosk7"},
                      ClientIdCase{"SpacesAndSigns", "Front Desk #2", "velmora-user-Front_Desk__2"},
                      ClientIdCase{"OnlyOthers", "#-. ", "velmora-user-____"},
                      ClientIdCase{"NonAsciiLetters", "Caf\xc3\xa9 \xe6\x9c\xba", "velmora-user-Caf___"},
                      ClientIdCase{"Empty", "", "velmora-user-"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::robotlink
