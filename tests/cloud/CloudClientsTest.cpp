/*
 * Runs two cloud clients against a scripted gRPC server on loopback and checks what a call leaves
 * behind: its result or exception, the requests the server saw, the analytics events and the log
 * lines. A test scripts the server's handler where the default answer won't do, builds a client
 * with auth() or contact(), and starts the client's coroutine on the pool while the test's thread
 * waits. runOn() serves calls that should succeed; Started keeps a failure as an exception_ptr or
 * lets the test cancel. Access-code validation gets its code as an argument, whereas addMobile
 * takes it from the connection that selectConnection() must store first.
 */
#include "core/cloud/AuthGrpcService.h"
#include "core/cloud/ContactGrpcGrpcService.h"

#include "core/utility/IoPool.h"
#include "core/utility/SystemClock.h"
#include "core/utility/UnauthenticatedException.h"
#include "tests/cloud/CloudTestSupport.h"
#include "tests/fakes/FakeUtilityService.h"
#include "tests/support/RecordingLogSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

namespace tallyvane::cloud {
namespace {

using namespace std::chrono_literals;
using fixtures::FakeCloudServer;
using ::testing::Contains;
using ::testing::ElementsAre;
using testing::grpcResponse;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::messageOf;
using ::testing::Not;
using testing::runOn;
using testing::Started;
using utility::LogLevel;

using ValidateReply = FakeCloudServer::Reply<auth::ValidateAccessCodeResponse>;
using ContactReply = FakeCloudServer::Reply<contact::ContactOkResponse>;

// The method names as they stand in analytics events and exception messages. They differ from the
// path on the wire, such as "/auth.Auth/ValidateAccessCode", which the tests check separately.
constexpr const char* kValidate = "authGrpc.ValidateAccessCode";
constexpr const char* kAddMobile = "contactGrpc.addMobile";

// Leaves the reply's status untouched, so the call itself succeeds. Whether the client accepts the
// organization then depends on the id alone.
ValidateReply organization(const std::string& id, const std::string& name = "Harbour Grill") {
    ValidateReply reply;
    reply.response.set_organization_id(id);
    reply.response.set_organization_name(name);
    return reply;
}

// The text "scripted" must not turn up in any expected message: the clients' exceptions name the
// status code and leave out the server's own text.
ValidateReply status(grpc::StatusCode code) {
    ValidateReply reply;
    reply.status = grpc::Status(code, "scripted");
    return reply;
}

// Equal arguments give equal connections, which lets the sign-out test compare a whole connection
// by building it again. Passing nullopt gives a connection that has no access code at all, which
// is not the same as an empty one.
models::RobotServerConnectionConfig cloudConnection(std::optional<std::string> accessCode = "AC-77") {
    return {.serviceName = std::nullopt,
            .password = std::nullopt,
            .accessCode = std::move(accessCode),
            .name = "Harbour",
            .organizationId = "org-1"};
}

// Owns everything the clients are built on. Clients are locals of the test bodies, so they are
// destroyed before TearDown() and before these members.
class CloudClientsTest : public ::testing::Test {
protected:
    FakeCloudServer server;
    utility::IoPool pool{2};
    app::AppState appState;
    testing::RecordingAnalytics analytics;
    testing::KeyEchoStrings strings;
    fakes::FakeUtilityService utilityService;
    ::tallyvane::testing::RecordingLogSink log;

    // Runs after the test body's locals are gone, so the executor is still working while a
    // client's destructor waits for its calls to end. The pool is stopped here while the other
    // members still exist.
    void TearDown() override { pool.stop(); }

    // For tests that change the deadline or the root certificates; the overload without arguments
    // takes the usual settings for this server.
    std::unique_ptr<AuthGrpcService> auth(GrpcClientFrame::Options options) {
        return std::make_unique<AuthGrpcService>(appState, analytics, strings, pool.executor(),
                                                 utility::SystemClock::instance(), std::move(options));
    }
    std::unique_ptr<AuthGrpcService> auth() { return auth(testing::optionsFor(server)); }

    // Unlike auth(), this client also needs the utility service, which holds the stored settings
    // with the current connection.
    std::unique_ptr<ContactGrpcGrpcService> contact() {
        return std::make_unique<ContactGrpcGrpcService>(utilityService, appState, analytics, strings,
                                                        pool.executor(), utility::SystemClock::instance(),
                                                        testing::optionsFor(server));
    }

    // The stored settings and the state store's copy both hold `connection` as the current one.
    void selectConnection(const models::RobotServerConnectionConfig& connection) {
        // The connection goes into the list as well as into the current slot, so the settings are
        // consistent whichever of the two is read.
        models::UserSettings settings;
        settings.robotServerConnectionConfigs = {connection};
        settings.currentRobotServerConnectionConfig = connection;
        // Written under the fake's lock, since client calls run on pool threads and not on the
        // test's.
        utilityService.locked([&] { return utilityService.settings = settings; });
        appState.setUserSettings(settings);
    }

    std::vector<std::string> errorLines() { return log.messages(LogLevel::ERROR); }
};

// The access code travels beside the request and not in it: the server sees "AC-77" as call
// metadata while the request body is zero bytes long.
TEST_F(CloudClientsTest, ValidateAccessCodeSendsTheCodeAsHeaderAndNamesTheOrganization) {
    server.onValidateAccessCode(
        [](const FakeCloudServer::Call&) { return organization("org-9", "Harbour Grill"); });
    auto client = auth();
    models::OrganizationInfo info = runOn(pool.executor(), client->validateAccessCode("AC-77"));
    EXPECT_EQ(info, (models::OrganizationInfo{"org-9", "Harbour Grill"}));
    // ASSERT and not EXPECT, because the lines below index into the list and an empty one would be
    // read out of bounds.
    ASSERT_EQ(server.calls().size(), 1u);
    EXPECT_EQ(server.calls()[0].method, "/auth.Auth/ValidateAccessCode");
    EXPECT_EQ(server.calls()[0].accessCode, "AC-77");
    EXPECT_EQ(server.calls()[0].request, "");
    // ElementsAre matches the full list, so a second event for the same call would fail the test
    // too.
    EXPECT_THAT(analytics.events(), ElementsAre(grpcResponse(kValidate, "OK", true)));
}

// An empty code holds no forbidden character, so it passes the check that RefusedAccessCodeTest
// exercises and the call is made.
TEST_F(CloudClientsTest, AnEmptyAccessCodeIsSentAsAnEmptyValue) {
    server.onValidateAccessCode([](const FakeCloudServer::Call&) { return organization("org-9"); });
    auto client = auth();
    runOn(pool.executor(), client->validateAccessCode(""));
    ASSERT_EQ(server.calls().size(), 1u);
    EXPECT_EQ(server.calls()[0].accessCode, "");
}

// The name becomes the suffix of the generated test's name, so it must be unique in its suite and
// made of letters, digits or underscores.
struct BlankCase {
    std::string name;
    std::string organizationId;
};

class BlankOrganizationTest : public CloudClientsTest, public ::testing::WithParamInterface<BlankCase> {};

// The server answers OK here, yet an organization id that is empty or only whitespace counts as a
// refusal. The client reports UNAUTHENTICATED in place of OK and does not retry, hence one call
// and one event.
TEST_P(BlankOrganizationTest, FailsAsUnauthenticatedAfterOneCall) {
    server.onValidateAccessCode(
        [](const FakeCloudServer::Call&) { return organization(GetParam().organizationId); });
    auto client = auth();
    std::exception_ptr failure = Started(pool.executor(), client->validateAccessCode("AC-77")).failure();
    // Rethrowing a null exception_ptr is undefined, so the test has to stop here if the call
    // succeeded.
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), utility::UnauthenticatedException);
    // No colon before the code: this failure is raised by the client itself. A status sent by the
    // server reads "gRPC authGrpc.ValidateAccessCode: UNAUTHENTICATED", as the status tests below
    // expect.
    EXPECT_EQ(messageOf(failure), "gRPC authGrpc.ValidateAccessCode UNAUTHENTICATED");
    EXPECT_EQ(server.calls().size(), 1u);
    EXPECT_THAT(analytics.events(), ElementsAre(grpcResponse(kValidate, "UNAUTHENTICATED", false)));
    EXPECT_THAT(errorLines(), ElementsAre("gRPC authGrpc.ValidateAccessCode error"));
}

INSTANTIATE_TEST_SUITE_P(Blanks, BlankOrganizationTest,
                         ::testing::Values(BlankCase{"Empty", ""}, BlankCase{"ThreeSpaces", "   "},
                                           BlankCase{"TabAndNewline", "\t\n"}),
                         [](const auto& info) { return info.param.name; });

// codeName is the spelling expected both in the exception's message and in the analytics event.
struct StatusCase {
    std::string name;
    grpc::StatusCode code;
    std::string codeName;
};

class ValidateStatusTest : public CloudClientsTest, public ::testing::WithParamInterface<StatusCase> {};

// Access-code validation is made for no saved connection: even UNAUTHENTICATED is a plain failure, retried.
TEST_P(ValidateStatusTest, IsReportedRetriedOnceAndThrownWithItsName) {
    server.onValidateAccessCode([](const FakeCloudServer::Call&) { return status(GetParam().code); });
    // Must exist before the call starts: its constructor begins collecting, so a request made
    // during the call is seen.
    testing::SignOutCollector signOuts(appState);
    auto client = auth();
    std::exception_ptr failure = Started(pool.executor(), client->validateAccessCode("AC-77")).failure();
    ASSERT_TRUE(failure);
    EXPECT_FALSE(testing::holds<utility::UnauthenticatedException>(failure));
    EXPECT_EQ(messageOf(failure), "gRPC authGrpc.ValidateAccessCode: " + GetParam().codeName);
    // The first attempt and one retry, each with its own analytics event. The exception that
    // reaches the caller carries the status name.
    EXPECT_EQ(server.calls().size(), 2u);
    EXPECT_THAT(analytics.events(), ElementsAre(grpcResponse(kValidate, GetParam().codeName, false),
                                                grpcResponse(kValidate, GetParam().codeName, false)));
    // Contains, as the failing attempts log other error lines besides this one.
    EXPECT_THAT(errorLines(), Contains("Attempt 1 failed, retrying..."));
    EXPECT_THAT(signOuts.taken(), IsEmpty());
}

// UNAVAILABLE is left to a test of its own below, because it also costs the client its channel.
INSTANTIATE_TEST_SUITE_P(Statuses, ValidateStatusTest,
                         ::testing::Values(StatusCase{"Unauthenticated", grpc::StatusCode::UNAUTHENTICATED,
                                                      "UNAUTHENTICATED"},
                                           StatusCase{"Internal", grpc::StatusCode::INTERNAL, "INTERNAL"},
                                           StatusCase{"PermissionDenied", grpc::StatusCode::PERMISSION_DENIED,
                                                      "PERMISSION_DENIED"}),
                         [](const auto& info) { return info.param.name; });

// Attempt 1 gets UNAVAILABLE over connection 1, which is then given up; attempt 2 opens connection
// 2 and succeeds. That makes two calls, two connections and two events, and the caller sees only
// the success.
TEST_F(CloudClientsTest, UnavailableDropsTheChannelAndTheRetryConnectsAnew) {
    // Atomic because the handler runs on the server's threads, not on the test's.
    std::atomic<int> calls = 0;
    server.onValidateAccessCode([&](const FakeCloudServer::Call&) {
        return ++calls == 1 ? status(grpc::StatusCode::UNAVAILABLE) : organization("org-9");
    });
    auto client = auth();
    EXPECT_EQ(runOn(pool.executor(), client->validateAccessCode("AC-77")).id, "org-9");
    EXPECT_EQ(server.calls().size(), 2u);
    EXPECT_EQ(server.connectionCount(), 2);
    EXPECT_THAT(analytics.events(), ElementsAre(grpcResponse(kValidate, "UNAVAILABLE", false),
                                                grpcResponse(kValidate, "OK", true)));
}

// Call 1 fails with INTERNAL, its retry is call 2 and the second validation is call 3. All three
// go over the same connection, so neither the retry nor a new request opens another.
TEST_F(CloudClientsTest, OtherFailuresKeepTheChannel) {
    std::atomic<int> calls = 0;
    server.onValidateAccessCode([&](const FakeCloudServer::Call&) {
        return ++calls == 1 ? status(grpc::StatusCode::INTERNAL) : organization("org-9");
    });
    auto client = auth();
    runOn(pool.executor(), client->validateAccessCode("AC-77"));
    runOn(pool.executor(), client->validateAccessCode("AC-77"));
    EXPECT_EQ(server.calls().size(), 3u);
    EXPECT_EQ(server.connectionCount(), 1);
}

// Both calls start before either is waited for, each on its own strand, so they can reach the
// creation of the channel at the same time. A channel made by each would show up as a connection
// count of 2.
TEST_F(CloudClientsTest, TwoConcurrentFirstCallsShareOneChannel) {
    server.onValidateAccessCode([](const FakeCloudServer::Call&) { return organization("org-9"); });
    auto client = auth();
    Started first(pool.executor(), client->validateAccessCode("AC-77"));
    Started second(pool.executor(), client->validateAccessCode("AC-77"));
    EXPECT_EQ(first.get().id, "org-9");
    EXPECT_EQ(second.get().id, "org-9");
    EXPECT_EQ(server.calls().size(), 2u);
    EXPECT_EQ(server.connectionCount(), 1);
}

// The deadline bounds the whole call, connecting included: on a busy machine an attempt may end before the
// server saw it, so the server's count is an upper bound only.
TEST_F(CloudClientsTest, AStalledServerRunsIntoTheDeadlineOnEveryAttempt) {
    server.onValidateAccessCode([](const FakeCloudServer::Call&) {
        ValidateReply reply;
        reply.stall = true;
        return reply;
    });
    auto options = testing::optionsFor(server);
    // Applies to each attempt anew: the retry gets its own 200 ms, so the whole call takes about
    // 400 ms and leaves two DEADLINE_EXCEEDED events.
    options.deadline = 200ms;
    auto client = auth(options);
    std::exception_ptr failure = Started(pool.executor(), client->validateAccessCode("AC-77")).failure();
    EXPECT_EQ(messageOf(failure), "gRPC authGrpc.ValidateAccessCode: DEADLINE_EXCEEDED");
    EXPECT_THAT(analytics.events(), ElementsAre(grpcResponse(kValidate, "DEADLINE_EXCEEDED", false),
                                                grpcResponse(kValidate, "DEADLINE_EXCEEDED", false)));
    EXPECT_LE(server.calls().size(), 2u);
}

TEST_F(CloudClientsTest, CancellingTheCallerCancelsTheCall) {
    // A promise can be fulfilled once, so this handler suits a single call; a second one would
    // throw from set_value().
    std::promise<void> arrived;
    server.onValidateAccessCode([&](const FakeCloudServer::Call&) {
        arrived.set_value();
        ValidateReply reply;
        reply.stall = true;
        return reply;
    });
    auto client = auth();  // a deadline far beyond the test's life: only the cancellation can end the call
    Started call(pool.executor(), client->validateAccessCode("AC-77"));
    // Waits until the server holds the call, so that the cancellation meets a request under way
    // and not one still to be sent.
    arrived.get_future().wait();
    call.cancel();
    std::exception_ptr failure = call.failure();
    // A cancelled call is not a failure to report: it is not retried, sends no analytics event and
    // logs no error.
    EXPECT_TRUE(utility::isCancellation(failure)) << messageOf(failure);
    EXPECT_EQ(server.calls().size(), 1u);
    EXPECT_THAT(analytics.events(), IsEmpty());
    EXPECT_THAT(errorLines(), IsEmpty());
}

// Closing the app drops the clients with calls maybe under way, and the I/O executor right after them: a
// client cancels its calls and is gone only once gRPC has handed every outcome over to that executor.
TEST_F(CloudClientsTest, DroppingTheClientCancelsItsCallAndHandsTheEndOverBeforeItIsGone) {
    std::promise<void> arrived;
    server.onValidateAccessCode([&](const FakeCloudServer::Call&) {
        arrived.set_value();
        ValidateReply reply;
        reply.stall = true;
        return reply;
    });
    utility::asio::io_context io;  // run by the test only, so nothing moves on it behind the test's back
    // Built on the test's own io context instead of the pool, so the test decides when the
    // coroutine moves.
    auto client =
        std::make_unique<AuthGrpcService>(appState, analytics, strings, io.get_executor(),
                                          utility::SystemClock::instance(), testing::optionsFor(server));
    Started call(io.get_executor(), client->validateAccessCode("AC-77"));
    io.poll();  // up to the call being sent
    arrived.get_future().wait();
    // The coroutine is still suspended when its client goes. It resumes later without that object,
    // so whatever it needs for its ending must not live in the client.
    client.reset();
    // The outcome has been queued on the io context but nobody has run it yet, so the caller has
    // not been told.
    EXPECT_FALSE(call.done());
    io.poll();  // takes the outcome that the client's end made gRPC hand over
    // Has to stop the test if false: failure() would wait forever, since no other thread runs this
    // io context.
    ASSERT_TRUE(call.done());
    std::exception_ptr failure = call.failure();
    EXPECT_TRUE(utility::isCancellation(failure)) << messageOf(failure);
    EXPECT_EQ(server.calls().size(), 1u);
    EXPECT_THAT(analytics.events(), IsEmpty());
    EXPECT_THAT(errorLines(), IsEmpty());
}

struct RefusedCodeCase {
    std::string name;
    std::string accessCode;
};

class RefusedAccessCodeTest : public CloudClientsTest,
                              public ::testing::WithParamInterface<RefusedCodeCase> {};

// The code is checked before anything is sent, so the server needs no handler and must see no
// call.
TEST_P(RefusedAccessCodeTest, FailsClearlyWithoutACall) {
    auto client = auth();
    std::exception_ptr failure =
        Started(pool.executor(), client->validateAccessCode(GetParam().accessCode)).failure();
    EXPECT_THROW(std::rethrow_exception(failure), std::invalid_argument);
    EXPECT_EQ(messageOf(failure), "The access code may hold only printable ASCII characters");
    EXPECT_THAT(server.calls(), IsEmpty());
}

// The last case gives its length of 3 explicitly. Built from the literal alone, the string would
// end at the NUL and become "AC", which is a valid code. The second case holds two bytes above
// 0x7F, a single letter in UTF-8.
INSTANTIATE_TEST_SUITE_P(Codes, RefusedAccessCodeTest,
                         ::testing::Values(RefusedCodeCase{"LineBreak", "AC\r\n77"},
                                           RefusedCodeCase{"NonAscii", "AC-\xC3\xA9"},
                                           RefusedCodeCase{"NulByte", std::string("AC\0", 3)}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CloudClientsTest, WithoutANetworkNothingIsSentAndTheLocalizedTextIsThrown) {
    // Set before the call starts. The settings from optionsFor() keep the wait for a network to 40
    // ms, so the failure comes quickly.
    appState.networkConnection.setValue(app::NetworkConnection::NONE);
    auto client = auth();
    std::exception_ptr failure = Started(pool.executor(), client->validateAccessCode("AC-77")).failure();
    // KeyEchoStrings returns the resource key as the text, so this shows which string was looked
    // up.
    EXPECT_EQ(messageOf(failure), "network_unavailable");
    EXPECT_THAT(server.calls(), IsEmpty());
    EXPECT_THAT(analytics.events(), IsEmpty());
    // Checks lines of every level, so the missing network leaves neither an error nor a note about
    // a retry.
    EXPECT_THAT(log.lines(), IsEmpty());
}

// The caller passes just the push token; the access code is added from the current connection. No
// handler is set, so the server's default answer counts as success.
TEST_F(CloudClientsTest, AddMobileSendsTheTokenWithTheStoredAccessCode) {
    selectConnection(cloudConnection("AC-77"));
    auto client = contact();
    runOn(pool.executor(), client->addMobile("push-token-1"));
    ASSERT_EQ(server.calls().size(), 1u);
    EXPECT_EQ(server.calls()[0].method, "/contact.Contact/AddMobile");
    EXPECT_EQ(server.calls()[0].accessCode, "AC-77");
    // The server recorded the request as raw bytes, so they are decoded again to look at the
    // token.
    contact::AddMobileRequest request;
    ASSERT_TRUE(request.ParseFromString(server.calls()[0].request));
    EXPECT_EQ(request.firebasepushnotificationtoken(), "push-token-1");
    EXPECT_THAT(analytics.events(), ElementsAre(grpcResponse(kAddMobile, "OK", true)));
}

// A missing code ends the call before it is sent, so nothing is counted as a gRPC response.
// EXPECT_THROW would also accept classes derived from std::logic_error, such as
// std::invalid_argument; the message pins down which check failed.
TEST_F(CloudClientsTest, AddMobileWithoutAStoredAccessCodeSendsNothing) {
    selectConnection(cloudConnection(std::nullopt));
    auto client = contact();
    std::exception_ptr failure = Started(pool.executor(), client->addMobile("push-token-1")).failure();
    EXPECT_THROW(std::rethrow_exception(failure), std::logic_error);
    EXPECT_EQ(messageOf(failure), "Access code is not set in RobotServerConnectionConfig");
    EXPECT_THAT(server.calls(), IsEmpty());
    EXPECT_THAT(analytics.events(), IsEmpty());
}

// This call is made for a saved connection, so UNAUTHENTICATED means that connection was refused:
// the client asks for a sign-out and gives up. The same status during access-code validation is
// retried and asks for nothing.
TEST_F(CloudClientsTest, AddMobileUnauthenticatedAsksOnceToSignOutAndIsNotRetried) {
    selectConnection(cloudConnection("AC-77"));
    server.onAddMobile([](const FakeCloudServer::Call&, const contact::AddMobileRequest&) {
        ContactReply reply;
        reply.status = grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "revoked");
        return reply;
    });
    testing::SignOutCollector signOuts(appState);
    auto client = contact();
    std::exception_ptr failure = Started(pool.executor(), client->addMobile("push-token-1")).failure();
    EXPECT_THROW(std::rethrow_exception(failure), utility::UnauthenticatedException);
    EXPECT_EQ(messageOf(failure), "gRPC contactGrpc.addMobile: UNAUTHENTICATED");
    EXPECT_EQ(server.calls().size(), 1u);
    // Exactly one request, carrying the whole refused connection and the reason.
    EXPECT_THAT(signOuts.taken(),
                ElementsAre(models::SignOutRequest{cloudConnection("AC-77"),
                                                   models::SignOutRequest::Reason::CLOUD_REFUSED}));
    EXPECT_THAT(analytics.events(), ElementsAre(grpcResponse(kAddMobile, "UNAUTHENTICATED", false)));
    EXPECT_THAT(errorLines(), Not(Contains("Attempt 1 failed, retrying...")));
}

// The first two shutdowns find no channel and do nothing. Two calls then share connection 1, the
// third shutdown closes it, and the last call opens connection 2.
TEST_F(CloudClientsTest, ShutdownChannelIsHarmlessAndTheNextCallConnectsAnew) {
    selectConnection(cloudConnection("AC-77"));
    auto client = contact();
    runOn(pool.executor(), client->shutdownChannel());
    runOn(pool.executor(), client->shutdownChannel());
    runOn(pool.executor(), client->addMobile("push-token-1"));
    runOn(pool.executor(), client->addMobile("push-token-1"));
    EXPECT_EQ(server.connectionCount(), 1);
    runOn(pool.executor(), client->shutdownChannel());
    runOn(pool.executor(), client->addMobile("push-token-1"));
    EXPECT_EQ(server.connectionCount(), 2);
    EXPECT_THAT(log.messages(LogLevel::WARNING), IsEmpty());
}

TEST_F(CloudClientsTest, AnUntrustedServerIsRefused) {
    auto options = testing::optionsFor(server);
    // A newly generated certificate that did not sign the server's, so the TLS handshake fails.
    // gRPC reports this as UNAVAILABLE and no request gets as far as the handler.
    options.rootCertificatesPem = fixtures::TestCertificate::generate().certificatePem;
    auto client = auth(options);
    std::exception_ptr failure = Started(pool.executor(), client->validateAccessCode("AC-77")).failure();
    EXPECT_EQ(messageOf(failure), "gRPC authGrpc.ValidateAccessCode: UNAVAILABLE");
    EXPECT_THAT(server.calls(), IsEmpty());
}

}  // namespace
}  // namespace tallyvane::cloud
