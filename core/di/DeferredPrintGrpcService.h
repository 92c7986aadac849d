#pragma once
// The print client the root hands out: the real one, and gRPC with it, is built on the first call. Calls run
// where the caller's coroutine runs.

#include "core/cloud/IPrintGrpcService.h"
#include "core/di/BuiltOnFirstCall.h"

namespace tallyvane::di {

class DeferredPrintGrpcService final : public cloud::IPrintGrpcService {
public:
    explicit DeferredPrintGrpcService(std::function<std::unique_ptr<cloud::IPrintGrpcService>()> make)
        : m_client(std::move(make)) {}

    utility::Awaitable<std::vector<models::PrintTask>> getPrints() override {
        auto fetching = m_client.get().getPrints();
        co_return co_await std::move(fetching);
    }
    // A client never built has no channel to close.
    utility::Awaitable<void> shutdownChannel() override {
        if (!m_client.isBuilt()) co_return;
        auto closing = m_client.get().shutdownChannel();
        co_await std::move(closing);
    }

private:
    BuiltOnFirstCall<cloud::IPrintGrpcService> m_client;
};

}  // namespace tallyvane::di
