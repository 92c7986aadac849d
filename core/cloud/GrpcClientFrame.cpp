#include "core/cloud/GrpcClientFrame.h"

#include "core/app/StateChecks.h"
#include "core/remote/GrpcStatusException.h"
#include "core/resources/Res.h"
#include "core/utility/Log.h"
#include "core/utility/Retry.h"

#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/byte_buffer.h>
#include <grpcpp/support/channel_arguments.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/execution/outstanding_work.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/prefer.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace tallyvane::cloud {

namespace asio = utility::asio;
using utility::Awaitable;
using utility::Log;

namespace {

// One call in flight. gRPC writes into it from its own threads until the completion callback has run, so it
// is shared by the callback, the cancellation handler and the awaiting coroutine.
struct PendingCall {
    grpc::ClientContext context;
    std::string method;
    grpc::ByteBuffer request;
    grpc::ByteBuffer response;
    std::atomic<bool> cancelled{false};
};

// The calls whose completion callback gRPC has yet to run or is running. The callback posts to the I/O
// executor from gRPC's thread, so whoever owns that executor may end it only once every callback is done with
// it: the frame's destructor waits for that.
struct InFlightCalls {
    std::mutex lock;
    std::condition_variable callbacksEnded;
    // Started and not yet answered: the ones a closing frame cancels. Weak, so the last reference to a call
    // is never dropped on gRPC's thread.
    std::unordered_map<PendingCall*, std::weak_ptr<PendingCall>> unanswered;
    // Started, and the callback not yet done with the executor.
    int callbacks = 0;

    void started(const std::shared_ptr<PendingCall>& call) {
        std::lock_guard hold(lock);
        unanswered.emplace(call.get(), call);
        ++callbacks;
    }
    void answered(PendingCall* call) {
        std::lock_guard hold(lock);
        unanswered.erase(call);
    }
    void callbackEnded() {
        std::lock_guard hold(lock);
        --callbacks;
        callbacksEnded.notify_all();
    }
    // Cancels as the caller's own cancellation would. gRPC may run a callback inline from TryCancel, so no
    // lock is held while cancelling.
    void cancelAllAndWait() {
        std::vector<std::shared_ptr<PendingCall>> calls;
        {
            std::lock_guard hold(lock);
            for (auto& [raw, weak] : unanswered)
                if (auto call = weak.lock()) calls.push_back(std::move(call));
        }
        for (auto& call : calls) {
            call->cancelled = true;
            call->context.TryCancel();
        }
        calls.clear();
        std::unique_lock hold(lock);
        callbacksEnded.wait(hold, [this] { return callbacks == 0; });
    }
};

std::string bytesOf(const grpc::ByteBuffer& buffer) {
    std::vector<grpc::Slice> slices;
    std::string bytes;
    if (buffer.Valid() && !buffer.Dump(&slices).ok())
        throw std::runtime_error("Unreadable gRPC response buffer");
    for (const grpc::Slice& slice : slices)
        bytes.append(reinterpret_cast<const char*>(slice.begin()), slice.size());
    return bytes;
}

// Starts the call with gRPC's callback API and completes the awaiting coroutine on its own executor. A
// cancellation of the coroutine cancels the call; the coroutine then sees operation_aborted, not a status.
Awaitable<std::string> unaryCall(grpc::GenericStub& stub, std::shared_ptr<PendingCall> call,
                                 std::shared_ptr<InFlightCalls> inFlight) {
    auto token = asio::as_tuple(utility::UseAwaitable{});
    auto initiation = [&stub, call, inFlight](auto handler) {
        using Handler = decltype(handler);
        std::optional executor =
            asio::prefer(asio::get_associated_executor(handler), asio::execution::outstanding_work.tracked);
        auto slot = asio::get_associated_cancellation_slot(handler);
        if (slot.is_connected()) {
            slot.assign([call](asio::cancellation_type) {
                call->cancelled = true;
                call->context.TryCancel();
            });
        }
        auto waiting = std::make_shared<Handler>(std::move(handler));
        // The callback runs on a gRPC thread: it only hands the outcome over to the coroutine's executor,
        // where the cancellation handler lives too. It gives its references away, so the call (whose context
        // holds the channel) is never released on gRPC's thread: a channel destroyed from inside one of its
        // own callbacks frees its completion queue twice. It lets go of the executor (and its work count)
        // before it reports its end: from then on the executor may be gone.
        inFlight->started(call);
        stub.UnaryCall(
            &call->context, call->method, grpc::StubOptions(), &call->request, &call->response,
            [call, waiting, executor = std::move(executor), inFlight](grpc::Status status) mutable {
                inFlight->answered(call.get());
                asio::post(*executor, [call = std::move(call), waiting = std::move(waiting),
                                       status = std::move(status)]() mutable {
                    asio::get_associated_cancellation_slot(*waiting).clear();
                    boost::system::error_code ec;
                    if (call->cancelled) ec = asio::error::operation_aborted;
                    std::move (*waiting)(ec, std::move(status));
                });
                executor.reset();
                inFlight->callbackEnded();
            });
    };
    const std::tuple<boost::system::error_code, grpc::Status> outcome =
        co_await asio::async_initiate<decltype(token), void(boost::system::error_code, grpc::Status)>(
            initiation, token);
    if (std::get<0>(outcome)) throw boost::system::system_error(std::get<0>(outcome));
    if (!std::get<1>(outcome).ok()) throw remote::GrpcStatusException(std::get<1>(outcome));
    co_return bytesOf(call->response);
}

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

struct GrpcClientFrame::CallsInFlight : InFlightCalls {};

std::string grpcTarget(std::string_view host, std::optional<int> port) {
    std::string name(host);
    std::optional<std::string> ownPort;
    if (!name.empty() && name.front() == '[') {
        // "[v6]" or "[v6]:port"
        if (auto close = name.find(']'); close != std::string::npos) {
            if (close + 1 < name.size() && name[close + 1] == ':' &&
                allDigits(std::string_view(name).substr(close + 2)))
                ownPort = name.substr(close + 2);
            name.resize(close + 1);
        }
    } else if (auto colon = name.find(':'); colon != std::string::npos) {
        if (name.find(':', colon + 1) != std::string::npos) {
            name = "[" + name + "]";  // a bare IPv6 address: its colons are not a port
        } else if (colon + 1 == name.size() || allDigits(std::string_view(name).substr(colon + 1))) {
            if (colon + 1 < name.size()) ownPort = name.substr(colon + 1);
            name.resize(colon);
        }
    }
    if (port) return name + ":" + std::to_string(*port);
    return name + ":" + ownPort.value_or("443");
}

GrpcClientFrame::GrpcClientFrame(std::string shutdownFailureText, app::AppState& appState,
                                 remote::IAnalyticsEventSink& analytics,
                                 const resources::IStringTable& strings, utility::Executor io,
                                 utility::IClock& clock, Options options)
    : m_shutdownFailureText(std::move(shutdownFailureText)),
      m_appState(appState),
      m_analytics(analytics),
      m_grpcUtility(analytics),
      m_strings(strings),
      m_io(std::move(io)),
      m_clock(clock),
      m_options(std::move(options)),
      m_inFlight(std::make_shared<CallsInFlight>()) {}

GrpcClientFrame::~GrpcClientFrame() {
    m_inFlight->cancelAllAndWait();
}

Awaitable<void> GrpcClientFrame::waitForNetwork() {
    const bool ready = co_await app::waitForNetworkReady(m_appState, m_clock, m_options.networkWait.count(),
                                                         m_options.networkPoll.count());
    if (!ready) throw std::runtime_error(m_strings.getString(resources::Res::string::network_unavailable));
}

void GrpcClientFrame::checkAccessCode(std::string_view accessCode) {
    for (char c : accessCode) {
        if (c < 0x20 || c > 0x7E)
            throw std::invalid_argument("The access code may hold only printable ASCII characters");
    }
}

Awaitable<std::string> GrpcClientFrame::storedAccessCode(storage::ISettingsStore& settingsStore) {
    models::UserSettings settings = co_await settingsStore.getUserSettings();
    const auto& connection = settings.currentRobotServerConnectionConfig;
    if (!connection || !connection->accessCode)
        throw std::logic_error("Access code is not set in RobotServerConnectionConfig");
    checkAccessCode(*connection->accessCode);
    co_return *connection->accessCode;
}

Awaitable<void> GrpcClientFrame::call(Call call, std::function<void(const std::string&)> accept) {
    auto block = [this, &call, &accept] { return attempt(call, accept); };
    auto attempts = utility::retry(m_options.attempts, m_options.retryDelay.count(), block, m_clock);
    co_await std::move(attempts);
}

Awaitable<std::string> GrpcClientFrame::attempt(const Call& call,
                                                const std::function<void(const std::string&)>& accept) {
    std::exception_ptr failure;
    try {
        std::shared_ptr<Stub> stub = this->stub();
        auto pending = std::make_shared<PendingCall>();
        pending->method = call.method;
        grpc::Slice slice(call.request);
        pending->request = grpc::ByteBuffer(&slice, 1);
        pending->context.AddMetadata("accesscode", call.accessCode);
        pending->context.set_deadline(std::chrono::system_clock::now() + m_options.deadline);
        auto calling = unaryCall(*stub, std::move(pending), m_inFlight);
        std::string response = co_await std::move(calling);
        accept(response);
        m_analytics.logEvent("grpc_response",
                             {{"method", call.label}, {"code", std::string("OK")}, {"success", true}});
        co_return response;
    } catch (...) {
        failure = std::current_exception();
    }
    if (utility::isCancellation(failure)) std::rethrow_exception(failure);

    bool signOut = false;
    std::function<void()> requestSignOut;
    if (call.connection && config::ENABLE_AUTO_SIGN_OUT_ON_GRPC_UNAUTHENTICATED)
        requestSignOut = [&signOut] { signOut = true; };
    std::exception_ptr result =
        m_grpcUtility.handleException(failure, call.label, requestSignOut, [this] { shutdownChannel(); });
    if (signOut) {
        auto emitting = m_appState.requestToSignOut.emit(
            {*call.connection, models::SignOutRequest::Reason::CLOUD_REFUSED});
        co_await std::move(emitting);
    }
    std::rethrow_exception(result);
}

std::shared_ptr<GrpcClientFrame::Stub> GrpcClientFrame::stub() {
    std::lock_guard lock(m_channelLock);
    if (m_stub) return m_stub;
    grpc::SslCredentialsOptions tls;
    if (m_options.rootCertificatesPem) tls.pem_root_certs = *m_options.rootCertificatesPem;
    grpc::ChannelArguments arguments;
    if (m_options.targetNameOverride) arguments.SetSslTargetNameOverride(*m_options.targetNameOverride);
    // A channel of its own connections: a channel remade after UNAVAILABLE must not inherit the broken one
    // from gRPC's process-wide pool.
    arguments.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
    const std::string host = m_options.host ? *m_options.host : config::GRPC_HOST();
    m_channel =
        grpc::CreateCustomChannel(grpcTarget(host, m_options.port), grpc::SslCredentials(tls), arguments);
    m_stub = std::make_shared<Stub>(m_channel);
    return m_stub;
}

void GrpcClientFrame::shutdownChannel() {
    std::shared_ptr<grpc::Channel> channel;
    {
        std::lock_guard lock(m_channelLock);
        channel = std::exchange(m_channel, nullptr);
        m_stub.reset();
    }
    // gRPC closes a channel when its last holder lets go: at once when idle, else when its calls end.
    try {
        channel.reset();
    } catch (...) {
        Log::w(m_shutdownFailureText, std::current_exception());
    }
}

}  // namespace tallyvane::cloud
