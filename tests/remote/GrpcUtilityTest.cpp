/*
 * Checks what GrpcUtility::handleException does with a failed call: it logs the error, and for a
 * gRPC status it also sends an analytics event, may run a callback and returns a new exception
 * that names the call and the code. The first suite feeds it hand-made GrpcStatusException objects
 * for the sixteen failure codes, and single tests cover other exceptions and absent or throwing
 * callbacks. The last suite gets its statuses from a real server on loopback, so the path from
 * grpc::Status through GrpcStatusException to the handler is run as a whole.
 */
#include "core/remote/GrpcUtility.h"

#include "core/remote/GrpcStatusException.h"
#include "core/utility/UnauthenticatedException.h"
#include "tests/support/RecordingLogSink.h"

#include <grpcpp/generic/async_generic_service.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/grpcpp.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <vector>

namespace tallyvane::remote {
namespace {

using testing::RecordingLogSink;
using utility::LogLevel;

class RecordingAnalytics : public IAnalyticsEventSink {
public:
    std::vector<std::pair<std::string, AnalyticsParameters>> events;
    void logEvent(const std::string& name, const AnalyticsParameters& parameters) override {
        events.emplace_back(name, parameters);
    }
};

AnalyticsParameters failedCall(const std::string& method, const std::string& code) {
    return {{"method", method}, {"code", code}, {"success", false}};
}

// The pointer must not be null, as rethrowing a null one is undefined. The text is copied into the
// returned string while the exception is still alive; something not derived from std::exception
// would pass through to the test.
std::string messageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

bool isUnauthenticatedException(std::exception_ptr error) {
    try {
        // Rethrowing is the way to learn the type behind an exception_ptr. The specific handler
        // stands first, and whatever else was thrown counts as false.
        std::rethrow_exception(error);
    } catch (const utility::UnauthenticatedException&) {
        return true;
    } catch (...) {
        return false;
    }
}

struct CodeCase {
    grpc::StatusCode code;
    std::string name;
    // Found by GoogleTest through the argument's type, so a failing case is printed by its code
    // name instead of its raw bytes.
    friend void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }
};

class GrpcUtilityCodeTest : public ::testing::TestWithParam<CodeCase> {
protected:
    RecordingLogSink log;
    RecordingAnalytics analytics;
    GrpcUtility utility{analytics};
    int signOutRequests = 0;
    int unavailableRuns = 0;
};

// Runs once per code. For UNAVAILABLE the message is "gRPC printGrpc.getPrints: UNAVAILABLE",
// unavailableRuns is 1 and signOutRequests stays 0; for NOT_FOUND both counters stay 0.
TEST_P(GrpcUtilityCodeTest, ReportsTheCodeAndReturnsTheMatchingFailure) {
    const auto [code, name] = GetParam();
    auto result = utility.handleException(
        std::make_exception_ptr(GrpcStatusException(code, "details")), "printGrpc.getPrints",
        [&] { ++signOutRequests; }, [&] { ++unavailableRuns; });

    // Compared in full, so the status text "details" must not turn up in the message.
    EXPECT_EQ(messageOf(result), "gRPC printGrpc.getPrints: " + name);
    EXPECT_EQ(isUnauthenticatedException(result), code == grpc::StatusCode::UNAUTHENTICATED);
    EXPECT_EQ(signOutRequests, code == grpc::StatusCode::UNAUTHENTICATED ? 1 : 0);
    EXPECT_EQ(unavailableRuns, code == grpc::StatusCode::UNAVAILABLE ? 1 : 0);
    // Stops the test on a wrong count, before events[0] is read from a list that may be empty.
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].first, "grpc_response");
    EXPECT_EQ(analytics.events[0].second, failedCall("printGrpc.getPrints", name));
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::ERROR);
    EXPECT_EQ(lines[0].message, "gRPC printGrpc.getPrints error");
    EXPECT_TRUE(lines[0].hasError);
}

// OK is left out because it is no failure. The names become part of the test names, so they must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Codes, GrpcUtilityCodeTest,
    ::testing::Values(CodeCase{grpc::StatusCode::CANCELLED, "CANCELLED"},
                      CodeCase{grpc::StatusCode::UNKNOWN, "UNKNOWN"},
                      CodeCase{grpc::StatusCode::INVALID_ARGUMENT, "INVALID_ARGUMENT"},
                      CodeCase{grpc::StatusCode::DEADLINE_EXCEEDED, "DEADLINE_EXCEEDED"},
                      CodeCase{grpc::StatusCode::NOT_FOUND, "NOT_FOUND"},
                      CodeCase{grpc::StatusCode::ALREADY_EXISTS, "ALREADY_EXISTS"},
                      CodeCase{grpc::StatusCode::PERMISSION_DENIED, "PERMISSION_DENIED"},
                      CodeCase{grpc::StatusCode::RESOURCE_EXHAUSTED, "RESOURCE_EXHAUSTED"},
                      CodeCase{grpc::StatusCode::FAILED_PRECONDITION, "FAILED_PRECONDITION"},
                      CodeCase{grpc::StatusCode::ABORTED, "ABORTED"},
                      CodeCase{grpc::StatusCode::OUT_OF_RANGE, "OUT_OF_RANGE"},
                      CodeCase{grpc::StatusCode::UNIMPLEMENTED, "UNIMPLEMENTED"},
                      CodeCase{grpc::StatusCode::INTERNAL, "INTERNAL"},
                      CodeCase{grpc::StatusCode::UNAVAILABLE, "UNAVAILABLE"},
                      CodeCase{grpc::StatusCode::DATA_LOSS, "DATA_LOSS"},
                      CodeCase{grpc::StatusCode::UNAUTHENTICATED, "UNAUTHENTICATED"}),
    [](const auto& info) { return info.param.name; });

TEST(GrpcUtilityTest, AFailureThatIsNotAStatusIsReturnedUnchangedAndNotReported) {
    RecordingLogSink log;
    RecordingAnalytics analytics;
    // One counter serves both callbacks, since neither may run.
    int actions = 0;
    auto original = std::make_exception_ptr(std::runtime_error("socket closed"));
    auto result = GrpcUtility(analytics).handleException(
        original, "authGrpc.ValidateAccessCode", [&] { ++actions; }, [&] { ++actions; });
    // Equal exception_ptr values refer to the same exception object, so a copy with the same
    // message would not pass.
    EXPECT_EQ(result, original);
    EXPECT_TRUE(analytics.events.empty());
    EXPECT_EQ(actions, 0);
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                ::testing::ElementsAre("gRPC authGrpc.ValidateAccessCode error"));
}

// The sign-out callback decides the type: without it the same code yields an ordinary failure
// instead of an UnauthenticatedException, though the event is still reported.
TEST(GrpcUtilityTest, UnauthenticatedWithoutAConnectionInUseRequestsNoSignOut) {
    RecordingAnalytics analytics;
    auto result = GrpcUtility(analytics).handleException(
        std::make_exception_ptr(GrpcStatusException(grpc::StatusCode::UNAUTHENTICATED, "")),
        "contactGrpc.addMobile");
    EXPECT_FALSE(isUnauthenticatedException(result));
    EXPECT_EQ(messageOf(result), "gRPC contactGrpc.addMobile: UNAUTHENTICATED");
    EXPECT_EQ(analytics.events.size(), 1u);
}

TEST(GrpcUtilityTest, UnavailableWithoutARecoveryActionStillReturnsTheFailure) {
    RecordingAnalytics analytics;
    auto result = GrpcUtility(analytics).handleException(
        std::make_exception_ptr(GrpcStatusException(grpc::StatusCode::UNAVAILABLE, "")),
        "printGrpc.getPrints");
    EXPECT_EQ(messageOf(result), "gRPC printGrpc.getPrints: UNAVAILABLE");
}

TEST(GrpcUtilityTest, AFailingRecoveryActionReachesTheCaller) {
    RecordingAnalytics analytics;
    // The empty braces fill the sign-out place, so the lambda lands in the recovery place. Its
    // exception leaves handleException itself and is not wrapped in a returned pointer.
    EXPECT_THROW(GrpcUtility(analytics).handleException(
                     std::make_exception_ptr(GrpcStatusException(grpc::StatusCode::UNAVAILABLE, "")), "m", {},
                     [] { throw std::runtime_error("recovery failed"); }),
                 std::runtime_error);
}

TEST(GrpcStatusExceptionTest, CarriesTheCodeNameAndTheServerMessage) {
    GrpcStatusException error(grpc::Status(grpc::StatusCode::PERMISSION_DENIED, "no access"));
    EXPECT_EQ(error.code(), grpc::StatusCode::PERMISSION_DENIED);
    EXPECT_EQ(error.codeName(), "PERMISSION_DENIED");
    EXPECT_STREQ(error.what(), "Status PERMISSION_DENIED: no access");
    // 99 is no gRPC code; the name lookup falls back to "UNKNOWN" for it.
    EXPECT_EQ(grpcStatusCodeName(static_cast<grpc::StatusCode>(99)), "UNKNOWN");
}

// A server on loopback that fails every call with the status named by the method's last segment
// ("/test.Status/UNAVAILABLE").
class StatusService : public grpc::CallbackGenericService {
    grpc::ServerGenericBidiReactor* CreateReactor(grpc::GenericCallbackServerContext* context) override {
        class Reactor : public grpc::ServerGenericBidiReactor {
        public:
            explicit Reactor(grpc::StatusCode code) {
                // Finishing in the constructor ends the call at once, without reading the request.
                Finish(grpc::Status(code, "refused by the test server"));
            }
            // The last callback gRPC makes on a reactor, so the object made with `new` in
            // CreateReactor can free itself here.
            void OnDone() override { delete this; }
        };
        // In "/test.Status/UNAVAILABLE" the last slash is at index 12, so the name starts at 13.
        std::string name = context->method().substr(context->method().rfind('/') + 1);
        // Kept when no name matches, so a mistyped method fails with INTERNAL and the test's check
        // of the code notices.
        grpc::StatusCode code = grpc::StatusCode::INTERNAL;
        // Codes 1 to 16 are the failures; 0 is OK and is skipped, so a call can never succeed.
        for (int i = 1; i <= 16; ++i)
            if (grpcStatusCodeName(static_cast<grpc::StatusCode>(i)) == name)
                code = static_cast<grpc::StatusCode>(i);
        return new Reactor(code);
    }
};

class GrpcUtilityServerTest : public ::testing::TestWithParam<CodeCase> {
protected:
    void SetUp() override {
        grpc::ServerBuilder builder;
        // Port 0 lets the system pick a free one, so parallel runs do not collide. The number is
        // written to `port` by BuildAndStart, not here.
        builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &port);
        builder.RegisterCallbackGenericService(&service);
        server = builder.BuildAndStart();
        ASSERT_TRUE(server && port > 0);
    }
    void TearDown() override { server->Shutdown(); }

    // Makes one blocking call to the server. `method` is the full path with its leading slash.
    grpc::Status call(const std::string& method) {
        auto channel =
            grpc::CreateChannel("127.0.0.1:" + std::to_string(port), grpc::InsecureChannelCredentials());
        grpc::GenericStub stub(channel);
        grpc::ClientContext context;
        // A call that hangs ends as DEADLINE_EXCEEDED after 30 seconds instead of blocking the
        // test run.
        context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(30));
        grpc::Slice empty(std::string{});
        grpc::ByteBuffer request(&empty, 1), response;
        std::promise<grpc::Status> done;
        stub.UnaryCall(&context, method, grpc::StubOptions(), &request, &response,
                       [&](grpc::Status status) { done.set_value(std::move(status)); });
        // The callback runs on a gRPC thread and, like the call, refers to locals of this
        // function; waiting here keeps them alive until the status arrives.
        return done.get_future().get();
    }

    // Declared before `server` so that it is destroyed after it: the server uses the registered
    // service by pointer.
    StatusService service;
    std::unique_ptr<grpc::Server> server;
    int port = 0;
};

TEST_P(GrpcUtilityServerTest, ARealCallsStatusIsHandledByItsCode) {
    grpc::Status status = call("/test.Status/" + GetParam().name);
    // Makes sure that the status under test came through as named, not as a timeout or the
    // server's INTERNAL fallback.
    ASSERT_EQ(status.error_code(), GetParam().code);

    RecordingAnalytics analytics;
    int signOutRequests = 0, unavailableRuns = 0;
    auto result = GrpcUtility(analytics).handleException(
        std::make_exception_ptr(GrpcStatusException(status)), "printGrpc.getPrints",
        [&] { ++signOutRequests; }, [&] { ++unavailableRuns; });
    EXPECT_EQ(messageOf(result), "gRPC printGrpc.getPrints: " + GetParam().name);
    EXPECT_EQ(isUnauthenticatedException(result), GetParam().code == grpc::StatusCode::UNAUTHENTICATED);
    // Holds because each of the two codes used here has exactly one callback; a code without one
    // would give 0. Which callback belongs to which code is checked in GrpcUtilityCodeTest.
    EXPECT_EQ(signOutRequests + unavailableRuns, 1);
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].second, failedCall("printGrpc.getPrints", GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Codes, GrpcUtilityServerTest,
                         ::testing::Values(CodeCase{grpc::StatusCode::UNAUTHENTICATED, "UNAUTHENTICATED"},
                                           CodeCase{grpc::StatusCode::UNAVAILABLE, "UNAVAILABLE"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::remote
