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
    utility::Awaitable<void> shutdownChannel() override { return m_client.shutdownChannelIfBuilt(); }

private:
    BuiltOnFirstCall<cloud::IPrintGrpcService> m_client;
};

}  // namespace tallyvane::di
