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
    // A client never built has no channel to close.
    utility::Awaitable<void> shutdownChannel() override {
        if (!m_client.isBuilt()) co_return;
        auto closing = m_client.get().shutdownChannel();
        co_await std::move(closing);
    }

private:
    BuiltOnFirstCall<cloud::IContactGrpcService> m_client;
};

}  // namespace tallyvane::di
