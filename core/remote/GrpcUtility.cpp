/*
 * Logs a failure, finds out whether it carries a gRPC status and, if so, reports it and builds a
 * replacement exception. Callbacks run synchronously before the result is returned, so an
 * exception from one of them replaces that result.
 */
#include "core/remote/GrpcUtility.h"

#include "core/remote/GrpcStatusException.h"
#include "core/utility/Log.h"
#include "core/utility/UnauthenticatedException.h"

#include <stdexcept>

namespace tallyvane::remote {

using utility::Log;

GrpcUtility::GrpcUtility(IAnalyticsEventSink& analytics) : m_analytics(analytics) {}

std::exception_ptr GrpcUtility::handleException(std::exception_ptr e, const std::string& method,
                                                const std::function<void()>& requestSignOut,
                                                const std::function<void()>& onUnavailable) {
    Log::e("gRPC " + method + " error", e);

    grpc::StatusCode code{};
    try {
        // Rethrowing is how the type behind an exception_ptr is examined; e must not be null here.
        std::rethrow_exception(e);
    } catch (const GrpcStatusException& status) {
        code = status.code();
    } catch (...) {
        // Other failures have been logged by now but cause no analytics event and no callback.
        return e;
    }
    const std::string codeName(grpcStatusCodeName(code));

    m_analytics.logEvent("grpc_response", {{"method", method}, {"code", codeName}, {"success", false}});

    if (code == grpc::StatusCode::UNAVAILABLE && onUnavailable) onUnavailable();

    const std::string message = "gRPC " + method + ": " + codeName;
    // Without a sign-out callback, an unauthenticated call becomes a plain runtime_error.
    if (code == grpc::StatusCode::UNAUTHENTICATED && requestSignOut) {
        requestSignOut();
        return std::make_exception_ptr(utility::UnauthenticatedException(message));
    }
    return std::make_exception_ptr(std::runtime_error(message));
}

}  // namespace tallyvane::remote
