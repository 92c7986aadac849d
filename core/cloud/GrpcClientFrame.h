#pragma once
// What the three cloud clients share: one lazily built TLS channel with its stub, the wait for a network, the
// access code as call metadata, the bounded retry, the analytics event of an answered call and the mapping of
// failures. Calls run on the caller's coroutine (the clients move it to a strand of the I/O pool); the
// channel fields are guarded by a plain mutex that is never held across a suspension.

#include "core/app/AppState.h"
#include "core/config/BuildConstants.h"
#include "core/models/RobotServerConnectionConfig.h"
#include "core/remote/GrpcUtility.h"
#include "core/remote/IAnalyticsEventSink.h"
#include "core/resources/IStringTable.h"
#include "core/storage/ISettingsStore.h"
#include "core/utility/Awaitable.h"
#include "core/utility/IClock.h"
#include "core/utility/RunOn.h"

#include <grpcpp/channel.h>
#include <grpcpp/generic/generic_stub.h>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tallyvane::cloud {

// The channel target for a host text: an explicit port replaces the host's own, a host without one gets 443.
// A bare IPv6 address is put in brackets.
std::string grpcTarget(std::string_view host, std::optional<int> port);

class GrpcClientFrame {
public:
    struct Options {
        // The cloud API host, with or without its port ("api.example.com", "localhost:50051", "[::1]:50051");
        // none: the deployment's host of the current environment (GRPC_HOST).
        std::optional<std::string> host;
        // none: the host's own port when it names one, else 443.
        std::optional<int> port;
        // PEM roots to trust; none: the system's roots.
        std::optional<std::string> rootCertificatesPem;
        // The name the server certificate must carry, when it is not the host's (tests on 127.0.0.1).
        std::optional<std::string> targetNameOverride;
        // Bounds every call, so a half-open connection cannot hold a caller (and its locks) for ever.
        std::chrono::milliseconds deadline = config::GRPC_DEADLINE;
        std::chrono::milliseconds networkWait{15000};
        std::chrono::milliseconds networkPoll{250};
        std::int32_t attempts = 2;
        std::chrono::milliseconds retryDelay{2000};
    };

    struct Call {
        std::string method;   // "/auth.Auth/ValidateAccessCode"
        std::string label;    // "authGrpc.ValidateAccessCode", in the analytics event and the failure texts
        std::string request;  // the serialized request
        std::string accessCode;
        // The connection the call is made for: an UNAUTHENTICATED answer asks to sign it out.
        std::optional<models::RobotServerConnectionConfig> connection;
    };

    // `shutdownFailureText` is logged when closing the channel fails.
    GrpcClientFrame(std::string shutdownFailureText, app::AppState& appState,
                    remote::IAnalyticsEventSink& analytics, const resources::IStringTable& strings,
                    utility::Executor io, utility::IClock& clock, Options options);
    // Cancels the calls still under way and waits until gRPC's threads are done with the I/O executor, which
    // may go right after the frame.
    ~GrpcClientFrame();
    GrpcClientFrame(const GrpcClientFrame&) = delete;
    GrpcClientFrame& operator=(const GrpcClientFrame&) = delete;

    // Runs `work` on the I/O pool and resumes the caller on its executor; cancelling the caller cancels the
    // work. A caller already on the pool runs it in place, without a hop there and back.
    template <class T>
    utility::Awaitable<T> onIo(utility::Awaitable<T> work) {
        if ((co_await utility::asio::this_coro::executor) == m_io) {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(work);
                co_return;
            } else {
                co_return co_await std::move(work);
            }
        }
        auto running = utility::runOn(m_io, std::move(work));
        if constexpr (std::is_void_v<T>) {
            co_await std::move(running);
        } else {
            co_return co_await std::move(running);
        }
    }

    // Throws std::runtime_error with the localized `network_unavailable` text when no network came in time.
    utility::Awaitable<void> waitForNetwork();

    // Issues the call with retry. `accept` decodes and checks the answer; what it throws fails the attempt as
    // a failed call would. A call that `accept` takes is reported to analytics as a success.
    utility::Awaitable<void> call(Call call, std::function<void(const std::string&)> accept);

    // Drops the channel; calls under way keep it until they end, the next call builds a new one. Never
    // throws.
    void shutdownChannel();

    // The access code travels as a header value, which allows printable ASCII only.
    static void checkAccessCode(std::string_view accessCode);
    // The access code of the current connection in the stored settings (not the state store's copy); throws
    // std::logic_error when there is none. An empty code is accepted.
    static utility::Awaitable<std::string> storedAccessCode(storage::ISettingsStore& settingsStore);

private:
    using Stub = grpc::GenericStub;
    struct CallsInFlight;

    utility::Awaitable<std::string> attempt(const Call& call,
                                            const std::function<void(const std::string&)>& accept);
    std::shared_ptr<Stub> stub();

    const std::string m_shutdownFailureText;
    app::AppState& m_appState;
    remote::IAnalyticsEventSink& m_analytics;
    remote::GrpcUtility m_grpcUtility;
    const resources::IStringTable& m_strings;
    utility::Executor m_io;
    utility::IClock& m_clock;
    const Options m_options;

    std::mutex m_channelLock;
    std::shared_ptr<grpc::Channel> m_channel;
    std::shared_ptr<Stub> m_stub;

    // Shared with gRPC's completion callbacks, which may end after the frame has gone.
    const std::shared_ptr<CallsInFlight> m_inFlight;
};

}  // namespace tallyvane::cloud
