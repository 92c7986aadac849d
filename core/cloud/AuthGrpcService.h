#pragma once
// Asks the cloud which organization owns an access code. Calls run on a strand of the I/O pool; the caller
// resumes on its own executor. One instance for the process.

#include "core/cloud/GrpcClientFrame.h"
#include "core/cloud/IAuthGrpcService.h"

namespace tallyvane::cloud {

class AuthGrpcService final : public IAuthGrpcService {
public:
    using Options = GrpcClientFrame::Options;

    AuthGrpcService(app::AppState& appState, remote::IAnalyticsEventSink& analytics,
                    const resources::IStringTable& strings, utility::Executor io, utility::IClock& clock,
                    Options options = {});

    // A code the cloud answers with a blank organization fails with UnauthenticatedException, at once.
    utility::Awaitable<models::OrganizationInfo> validateAccessCode(std::string accessCode) override;
    utility::Awaitable<void> shutdownChannel() override;

private:
    utility::Awaitable<models::OrganizationInfo> validate(std::string accessCode);

    remote::IAnalyticsEventSink& m_analytics;
    GrpcClientFrame m_frame;
};

}  // namespace tallyvane::cloud
