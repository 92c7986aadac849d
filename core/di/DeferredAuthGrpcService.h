#pragma once
// The authorisation client the root hands out: the real one, and gRPC with it, is built on the first call.
// Calls run where the caller's coroutine runs.

#include "core/cloud/IAuthGrpcService.h"
#include "core/di/BuiltOnFirstCall.h"

namespace tallyvane::di {

class DeferredAuthGrpcService final : public cloud::IAuthGrpcService {
public:
    explicit DeferredAuthGrpcService(std::function<std::unique_ptr<cloud::IAuthGrpcService>()> make)
        : m_client(std::move(make)) {}

    utility::Awaitable<models::OrganizationInfo> validateAccessCode(std::string accessCode) override {
        auto validating = m_client.get().validateAccessCode(std::move(accessCode));
        co_return co_await std::move(validating);
    }
    utility::Awaitable<void> shutdownChannel() override { return m_client.shutdownChannelIfBuilt(); }

private:
    BuiltOnFirstCall<cloud::IAuthGrpcService> m_client;
};

}  // namespace tallyvane::di
