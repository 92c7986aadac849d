#pragma once
// The contact client the root hands out: the real one, and gRPC with it, is built on the first call. Calls
// run where the caller's coroutine runs.

#include "core/cloud/IContactGrpcService.h"
#include "core/di/BuiltOnFirstCall.h"

namespace tallyvane::di {

class DeferredContactGrpcService final : public cloud::IContactGrpcService {
public:
    explicit DeferredContactGrpcService(std::function<std::unique_ptr<cloud::IContactGrpcService>()> make)
        : m_client(std::move(make)) {}

    utility::Awaitable<void> addMobile(std::string firebasePushNotificationToken) override {
        auto adding = m_client.get().addMobile(std::move(firebasePushNotificationToken));
        co_await std::move(adding);
    }
    utility::Awaitable<void> shutdownChannel() override { return m_client.shutdownChannelIfBuilt(); }

private:
    BuiltOnFirstCall<cloud::IContactGrpcService> m_client;
};

}  // namespace tallyvane::di
