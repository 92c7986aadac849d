/*
 * Turns an access code into an organization with one unary exchange run through GrpcClientFrame.
 * The public method hands the inner coroutine to the frame's I/O side; that coroutine waits for a
 * network, checks the code, and makes the call. The reply comes back as raw bytes to a callback,
 * which either throws or fills a local result that is returned once the call has finished.
 */
#include "core/cloud/AuthGrpcService.h"

#include "core/utility/TextRules.h"
#include "core/utility/UnauthenticatedException.h"

#include "auth.pb.h"

#include <stdexcept>

namespace tallyvane::cloud {

using utility::Awaitable;

namespace {
constexpr const char* kLabel = "authGrpc.ValidateAccessCode";
}

// The sink is kept here as well as passed to the frame, because validate reports a blank
// organization itself. It is held by reference and must outlive the service.
AuthGrpcService::AuthGrpcService(app::AppState& appState, remote::IAnalyticsEventSink& analytics,
                                 const resources::IStringTable& strings, utility::Executor io,
                                 utility::IClock& clock, Options options)
    : m_analytics(analytics),
      m_frame("Failed to shutdown auth gRPC channel", appState, analytics, strings, std::move(io), clock,
              std::move(options)) {}

Awaitable<models::OrganizationInfo> AuthGrpcService::validateAccessCode(std::string accessCode) {
    // The code is moved into the coroutine's own frame, so nothing refers to the caller's string
    // while the work runs elsewhere.
    auto work = validate(std::move(accessCode));
    co_return co_await m_frame.onIo(std::move(work));
}

Awaitable<models::OrganizationInfo> AuthGrpcService::validate(std::string accessCode) {
    co_await m_frame.waitForNetwork();
    // Must come before the call is built, since the code is moved away there.
    GrpcClientFrame::checkAccessCode(accessCode);
    models::OrganizationInfo organization;
    // Captures the local result by reference; that holds because this coroutine stays suspended,
    // with its locals alive, until the call ends.
    auto accept = [this, &organization](const std::string& bytes) {
        auth::ValidateAccessCodeResponse response;
        if (!response.ParseFromString(bytes))
            throw std::runtime_error("Protocol message ValidateAccessCodeResponse is malformed");
        if (utility::isBlank(response.organization_id())) {
            // Not a status failure: reported here, passed through the failure mapping unchanged, not retried.
            m_analytics.logEvent("grpc_response", {{"method", std::string(kLabel)},
                                                   {"code", std::string("UNAUTHENTICATED")},
                                                   {"success", false}});
            throw utility::UnauthenticatedException(std::string("gRPC ") + kLabel + " UNAUTHENTICATED");
        }
        // Reached only by a parsed reply with a non-blank id; the name is not checked and may be
        // empty.
        organization = {response.organization_id(), response.organization_name()};
    };
    // The request body stays empty: the code travels in the call's accessCode field, not in the
    // message.
    GrpcClientFrame::Call call{.method = "/auth.Auth/ValidateAccessCode",
                               .label = kLabel,
                               .request = {},
                               .accessCode = std::move(accessCode),
                               .connection = std::nullopt};
    auto calling = m_frame.call(std::move(call), accept);
    co_await std::move(calling);
    co_return organization;
}

// Has no suspension point of its own: the frame's shutdown has returned by the time this
// completes.
Awaitable<void> AuthGrpcService::shutdownChannel() {
    m_frame.shutdownChannel();
    co_return;
}

}  // namespace tallyvane::cloud
