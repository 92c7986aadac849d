#pragma once
// The one place a failed cloud call is logged, reported to analytics and turned into the failure its
// caller throws. Runs on the caller's thread; the two actions it may run are plain blocking calls that
// return once done (the caller binds them to its recovery and to the sign-out request of the state store).

#include "core/remote/IAnalyticsEventSink.h"

#include <exception>
#include <functional>
#include <string>

namespace tallyvane::remote {

class GrpcUtility {
public:
    explicit GrpcUtility(IAnalyticsEventSink& analytics);

    // Returns the failure for the caller to throw: e unchanged when it is not a GrpcStatusException;
    // utility::UnauthenticatedException("gRPC <method>: UNAUTHENTICATED") when the call was unauthenticated
    // and requestSignOut is given (it is run first, asking to sign out the connection in use; the caller
    // gives it only when there is one); otherwise std::runtime_error("gRPC <method>: <CODE>"). onUnavailable
    // runs, when given, for UNAVAILABLE before the failure is returned.
    std::exception_ptr handleException(std::exception_ptr e, const std::string& method,
                                       const std::function<void()>& requestSignOut = {},
                                       const std::function<void()>& onUnavailable = {});

private:
    IAnalyticsEventSink& m_analytics;
};

}  // namespace tallyvane::remote
