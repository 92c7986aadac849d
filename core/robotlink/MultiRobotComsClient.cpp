#include "core/robotlink/MultiRobotComsClient.h"

#include "core/resources/Res.h"
#include "core/robotlink/FrameMask.h"
#include "core/robotlink/ListenerRegistry.h"
#include "core/robotlink/RequestTimeoutException.h"
#include "core/utility/AsyncMutex.h"
#include "core/utility/ClientDisconnectedException.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/ExceptionKind.h"
#include "core/utility/Log.h"
#include "core/utility/RandomId.h"
#include "core/utility/Retry.h"
#include "core/utility/RunOn.h"
#include "core/utility/TextForm.h"
#include "core/utility/Utility.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/channel_error.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/this_coro.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tallyvane::robotlink {

namespace asio = boost::asio;
using Status = ZorvClientConnectionStatusEnum;
using utility::Awaitable;
using utility::Log;
using utility::UseAwaitable;

namespace {

constexpr int kNameCheckAttempts = 2;
constexpr int kPushTokenAttempts = 10;

// Awaits `work` on `executor` without passing the caller's cancellation on. Boost 1.81's co_spawn hands a
// cancellation to another executor through a signal that the spawned coroutine's end may already have freed,
// so work whose end races with a cancellation (the transport's listen ends the moment a clean-up closes the
// link) is never cancelled that way; it is ended by what it waits on instead.
template <typename T>
Awaitable<T> shielded(utility::Executor executor, Awaitable<T> work) {
    auto running = asio::co_spawn(std::move(executor), std::move(work),
                                  asio::bind_cancellation_slot(asio::cancellation_slot(), UseAwaitable{}));
    co_return co_await std::move(running);
}

// The token of a wait that another handler ends (the read loop's, the writer's): the waiting coroutine
// resumes as a continuation of that handler, on an I/O pool thread next on the same thread instead of by
// waking another. Channels never complete a wait inline.
template <typename Token>
auto asContinuation(const utility::Executor& executor, Token token) {
    return asio::bind_executor(asio::prefer(executor, asio::execution::relationship.continuation),
                               std::move(token));
}

// One request waiting for its reply: what pairing reads of the request, and the one-slot channel that takes
// the first of its reply, its time-out and the end of its link. It lives in the waiting call's coroutine
// frame, its channel on the call's own executor: a context that goes while the call waits destroys the
// pending receive with it, and with that the call. The client reaches it only through its list, under the
// list's lock, so nothing touches the channel once the frame has let go of it; channels never complete a
// receive inline, so a send under that lock is safe.
struct ReplyWaiter {
    using Channel = asio::experimental::concurrent_channel<utility::Executor, void(boost::system::error_code,
                                                                                   ZorvServerMessage)>;

    ReplyWaiter(const ZorvClientMessage& sent, utility::Executor executor)
        : request{.id = sent.id, .robotId = sent.robotId, .type = sent.type}, reply(std::move(executor), 1) {}

    bool answeredBy(const ZorvServerMessage& candidate) const {
        return MultiRobotComsClient::isReplyTo(request, candidate);
    }

    // Only what pairing reads, not the payload.
    const ZorvClientMessage request;
    Channel reply;
    // Set once the request waits for its reply (the write done); guarded by the list's lock.
    std::optional<utility::IClock::TimePoint> deadline;
};

// Failures that the error listeners never hear of: the caller's cancellation, a request that ran out of time
// and a request made while the link was down.
bool isHeldBack(const std::exception_ptr& error) {
    return !error || utility::isCancellation(error) ||
           utility::isFailureOf<utility::ClientDisconnectedException, RequestTimeoutException>(error);
}

// The failures after which the link is no longer trusted.
bool endsTheLink(const std::exception_ptr& error) {
    return utility::isFailureOf<utility::ClientDisconnectedException, RequestTimeoutException>(error);
}

}  // namespace

struct MultiRobotComsClient::Core : std::enable_shared_from_this<Core> {
    Core(storage::DataStoreRepository& dataStore, IMdnsService& mdns, IWebsocketClient& transport,
         remote::IPushTokenProvider& tokens, const resources::IStringTable& texts, utility::Executor executor,
         utility::IClock& time, Options durations)
        : dataStoreRepository(dataStore),
          mdnsService(mdns),
          client(transport),
          pushTokens(tokens),
          strings(texts),
          io(executor),
          clock(time),
          options(durations),
          connectionStatusListeners(executor, "MultiRobotComsClient status listeners"),
          clientErrorListeners(executor, "MultiRobotComsClient error listeners"),
          serverMessageListeners(executor, "MultiRobotComsClient server-message listeners"),
          listenScope(utility::getNewCoroutineScope(executor, "MultiRobotComsClient listen")),
          registrationScope(utility::getNewCoroutineScope(executor, "MultiRobotComsClient registration")),
          timeOutScope(utility::getNewCoroutineScope(executor, "MultiRobotComsClient reply time-outs")) {}

    // The transport's handlers refer to the client weakly: the transport may outlive it.
    void makeTransportHandlers() {
        std::weak_ptr<Core> weak = weak_from_this();
        transportErrorHandler = std::make_shared<const std::function<void(const std::exception_ptr&)>>(
            [weak](const std::exception_ptr& error) {
                if (auto self = weak.lock()) self->notifyClientErrorListeners(error);
            });
        transportMessageHandler =
            std::make_shared<const std::function<void(const std::string&)>>([weak](const std::string& text) {
                if (auto self = weak.lock()) self->handleMessage(text);
            });
    }

    void notifyClientConnectionStatusListeners(Status next) {
        if (status.exchange(next) == next) return;
        connectionStatusListeners.notify(next);
    }

    void notifyClientErrorListeners(const std::exception_ptr& error) {
        if (isHeldBack(error)) return;
        clientErrorListeners.notify(error);
    }

    void handleMessage(const std::string& text) {
        if (Log::isLoggable(utility::LogLevel::INFO)) Log::i("Server response: " + maskedFrameText(text));
        std::optional<ZorvServerMessage> message;
        try {
            message = ZorvServerMessage::fromJson(text);
        } catch (...) {
            Log::e("Failed to decode server message into ZorvResponse", std::current_exception());
            return;
        }
        // Each waiting request that the reply answers takes it; the listeners hear of it in turn. Without
        // listeners, the last of them takes the reply itself rather than a copy.
        const bool heard = serverMessageListeners.hasListeners();
        int sameId = 0;
        std::string answeredId;  // kept for the log only when the reply itself is handed on
        {
            std::lock_guard lock(replyWaitersMutex);
            ReplyWaiter* answered = nullptr;
            for (ReplyWaiter* waiter : replyWaiters) {
                if (waiter->request.id == message->id) ++sameId;
                if (!waiter->answeredBy(*message)) continue;
                if (answered) answered->reply.try_send(boost::system::error_code{}, *message);
                answered = waiter;
            }
            if (answered && heard) {
                answered->reply.try_send(boost::system::error_code{}, *message);
            } else if (answered) {
                if (sameId > 0) answeredId = message->id;
                answered->reply.try_send(boost::system::error_code{}, std::move(*message));
            }
        }
        if (sameId > 0 && Log::isLoggable(utility::LogLevel::INFO)) {
            const std::string& id = answeredId.empty() ? message->id : answeredId;
            for (int i = 0; i < sameId; ++i) Log::i("Received from server for id " + id);
        }
        if (heard) serverMessageListeners.notify(std::move(*message));
    }

    Awaitable<void> connectToServer(std::shared_ptr<Core> self, models::RobotServerConnectionConfig config) {
        auto guard = co_await connectMutex.scopedLock();
        if (!config.serviceName) throw std::invalid_argument("Service name is null");
        const std::string serviceName = *config.serviceName;
        std::exception_ptr failure;
        try {
            auto checkName = [this, &serviceName]() -> Awaitable<void> {
                auto lookup = mdnsService.getServiceIpAddress(serviceName);
                std::optional<std::string> address = co_await std::move(lookup);
                if (!address) throw std::runtime_error("No IP found for service name: " + serviceName);
                Log::i("Connecting to server: " + *address);
            };
            auto checking =
                utility::retry(kNameCheckAttempts, options.nameCheckRetryDelay.count(), checkName, clock);
            co_await std::move(checking);

            auto takingDown = disconnectLocked(false);
            co_await std::move(takingDown);
            client.addErrorListener(transportErrorHandler);
            client.addMessageListener(transportMessageHandler);
            notifyClientConnectionStatusListeners(Status::CONNECTING);
            // The transport lives on the I/O executor, whoever asks for the link: its reading and pings
            // then stay off the caller's thread, and all of its work ends with the I/O pool.
            auto connecting = utility::runOn(io, client.connect(config));
            co_await std::move(connecting);

            const std::uint64_t link = ++linkGeneration;
            listenJob = link;
            launchIn(listenScope, [self, link]() -> Awaitable<void> { co_await self->listen(self, link); });
            notifyClientConnectionStatusListeners(Status::CONNECTED);
            launchIn(registrationScope,
                     [self]() -> Awaitable<void> { co_await self->registerPushToken(self); });
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) co_return;
        Log::e(utility::readableMessage(failure), failure);
        listenJob.reset();
        {
            // The link comes down even when the failure is the caller's cancellation, which would otherwise
            // stop this coroutine at its next wait.
            const bool throwing = co_await asio::this_coro::throw_if_cancelled();
            co_await asio::this_coro::throw_if_cancelled(false);
            auto cleaning = shielded(io, cleanupAfterDisconnectLocked(true));
            co_await std::move(cleaning);
            co_await asio::this_coro::throw_if_cancelled(throwing);
        }
        notifyClientErrorListeners(failure);
        guard.release();
        std::rethrow_exception(failure);
    }

    // Takes the link down on the I/O executor, to the end even when the caller is cancelled meanwhile; with
    // `onlyLink`, only when the current link is still that one (a late failure of an old link must not tear
    // down a newer one).
    Awaitable<void> disconnectFromServer(std::shared_ptr<Core> self, std::optional<std::uint64_t> onlyLink) {
        auto body = [](std::shared_ptr<Core> core, std::optional<std::uint64_t> link) -> Awaitable<void> {
            auto guard = co_await core->connectMutex.scopedLock();
            if (link && *link != core->linkGeneration.load()) co_return;
            auto taking = core->disconnectLocked(true);
            co_await std::move(taking);
        };
        auto running = shielded(io, body(self, onlyLink));
        co_await std::move(running);
    }

    // Only while connectMutex is held.
    Awaitable<void> disconnectLocked(bool notifyDisconnected) {
        // The listen task itself is cancelled with its scope in the clean-up.
        listenJob.reset();
        auto cleaning = cleanupAfterDisconnectLocked(notifyDisconnected);
        co_await std::move(cleaning);
    }

    // Only while connectMutex is held. May run inside the listen or registration task, which it cancels: all
    // waiting comes before the scopes are replaced, so the clean-up never stops half-way.
    Awaitable<void> cleanupAfterDisconnectLocked(bool notifyDisconnected) {
        client.removeErrorListener(transportErrorHandler);
        client.removeMessageListener(transportMessageHandler);
        try {
            auto closing = client.disconnect();
            co_await std::move(closing);
        } catch (...) {
            // The link is gone either way.
        }
        // After the transport: a request that starts waiting from here on finds it disconnected.
        closeReplyWaiters(false);
        ++linkGeneration;
        {
            std::lock_guard lock(scopesMutex);
            listenScope = utility::getNewCoroutineScope(io, "MultiRobotComsClient listen");
            registrationScope = utility::getNewCoroutineScope(io, "MultiRobotComsClient registration");
        }
        if (notifyDisconnected) notifyClientConnectionStatusListeners(Status::DISCONNECTED);
    }

    Awaitable<void> listen([[maybe_unused]] std::shared_ptr<Core> self, std::uint64_t link) {
        std::exception_ptr failure;
        try {
            // Every clean-up closes the transport, which ends this, before it cancels the task.
            auto listening = shielded(io, client.listenForMessages());
            co_await std::move(listening);
        } catch (...) {
            failure = std::current_exception();
        }
        // Whoever cancelled this task has taken the link down already.
        if (utility::isCancellation(failure)) std::rethrow_exception(failure);
        {
            auto guard = co_await connectMutex.scopedLock();
            if (listenJob == link) {
                listenJob.reset();
                auto cleaning = cleanupAfterDisconnectLocked(true);
                co_await std::move(cleaning);
            }
        }
        if (failure) std::rethrow_exception(failure);
    }

    Awaitable<void> registerPushToken(std::shared_ptr<Core> self) {
        std::optional<std::string> token = pushTokens.currentToken();
        if (!token) co_return;
        for (int attempt = 0; attempt < kPushTokenAttempts && client.isClientConnected(); ++attempt) {
            std::exception_ptr failure;
            try {
                ZorvClientMessage request{.id = utility::generateRandomId(),
                                          .type = ZorvClientMessageType::FirebaseMobile,
                                          .firebaseMobileRequest = FirebaseMobileRequest{*token}};
                auto sending = sendMessageToServer(self, std::move(request), false);
                co_await std::move(sending);
                auto saving = dataStoreRepository.setFbMobileTokenSaved(*token);
                storage::PreferenceResult<void> saved = co_await std::move(saving);
                if (!saved) std::rethrow_exception(saved.error());
                Log::i("Successfully sent FirebaseMobile to server");
                co_return;
            } catch (...) {
                failure = std::current_exception();
            }
            Log::e("Failed to send FirebaseMobile to server for attempt " + std::to_string(attempt + 1),
                   failure);
            // Only this task's own cancellation ends the attempts: an aborted operation below it may be the
            // link closing under a send, which the next attempt, on the next link, outlives.
            auto state = co_await asio::this_coro::cancellation_state;
            if (state.cancelled() != asio::cancellation_type::none) co_return;
            co_await clock.sleepFor(options.pushTokenRetryDelay);
        }
    }

    Awaitable<std::optional<ZorvServerMessage>> sendMessageToServer(std::shared_ptr<Core> self,
                                                                    ZorvClientMessage message,
                                                                    bool waitForResponse) {
        std::optional<ReplyWaiter> waiter;
        // Also when this coroutine is destroyed with its context while it waits.
        struct ListedWaiter {
            Core& core;
            ReplyWaiter* waiter = nullptr;
            void unlist() {
                if (!waiter) return;
                std::lock_guard lock(core.replyWaitersMutex);
                std::erase(core.replyWaiters, std::exchange(waiter, nullptr));
            }
            ~ListedWaiter() { unlist(); }
        } listed{*this};
        std::optional<ZorvServerMessage> reply;
        std::exception_ptr failure;
        std::uint64_t link = 0;
        try {
            if (waitForResponse) {
                // In place before the request goes out, so no reply can pass by unseen.
                waiter.emplace(message, co_await asio::this_coro::executor);
                std::lock_guard lock(replyWaitersMutex);
                if (shutDown) throw boost::system::system_error(asio::error::operation_aborted);
                replyWaiters.push_back(&*waiter);
                listed.waiter = &*waiter;
            }
            link = linkGeneration.load();
            if (!client.isClientConnected()) throw utility::ClientDisconnectedException();
            // A write is short and the transport lets no cancellation cut it: it takes effect once the
            // request is out.
            auto publishing = client.publishMessage(message.toJson());
            co_await std::move(publishing);
            if (waitForResponse) {
                auto waiting = waitForReply(self, *waiter, message.id);
                reply = co_await std::move(waiting);
                if (reply->type == ZorvServerMessageType::Failed) {
                    if (reply->failedResponse) throw std::runtime_error(*reply->failedResponse);
                    throw std::runtime_error(strings.getString(
                        resources::Res::string::server_returned_failed_response_type_with_no_message));
                }
            }
        } catch (...) {
            failure = std::current_exception();
        }
        listed.unlist();
        if (!failure) co_return reply;

        Log::e("sendMessageToServer error for message: " + utility::toText(message), failure);
        notifyClientErrorListeners(failure);
        if (endsTheLink(failure)) {
            // Even when the caller is cancelled meanwhile.
            const bool throwing = co_await asio::this_coro::throw_if_cancelled();
            co_await asio::this_coro::throw_if_cancelled(false);
            try {
                auto disconnecting = disconnectFromServer(self, link);
                co_await std::move(disconnecting);
            } catch (...) {
                // The caller learns of the request's own failure, not of the clean-up's.
            }
            co_await asio::this_coro::throw_if_cancelled(throwing);
        }
        std::rethrow_exception(failure);
    }

    // One wait on the request's channel, which takes whichever comes first: the reply, the request's
    // time-out (from the time-out keeper) or the end of its link (the channel closed). The caller's
    // cancellation reaches the wait directly (the channel cancelled) and is never taken for a time-out.
    Awaitable<ZorvServerMessage> waitForReply(std::shared_ptr<Core> self, ReplyWaiter& waiter,
                                              const std::string& requestId) {
        auto executor = co_await asio::this_coro::executor;
        bool startKeeper = false;
        {
            std::lock_guard lock(replyWaitersMutex);
            waiter.deadline = utility::IClock::saturatingAdd(clock.now(), options.replyTimeout);
            startKeeper = !keeperRunning;
            keeperRunning = true;
        }
        if (startKeeper) launchIn(timeOutScope, [self] { return self->keepTimeOuts(self); });
        auto receiving = waiter.reply.async_receive(asContinuation(executor, asio::as_tuple(UseAwaitable{})));
        auto [error, reply] = co_await std::move(receiving);
        if (!error) co_return std::move(reply);
        // The staff read the text; the request's id reaches only the log, with the failed message.
        if (error == asio::error::timed_out)
            throw RequestTimeoutException(
                requestId, strings.getString(resources::Res::string::no_reply_from_robot_server));
        if (error != asio::experimental::error::channel_closed || clientGone())
            throw boost::system::system_error(asio::error::operation_aborted);
        throw utility::ClientDisconnectedException();
    }

    // Sends their time-out into the channels of the requests whose reply is overdue, and sleeps until the
    // next deadline; it ends in the same step that finds no request waiting, so a request that starts to
    // wait later always finds it ended and starts it again. Every wait is as long, so deadlines come in the
    // order the waits began.
    Awaitable<void> keepTimeOuts([[maybe_unused]] std::shared_ptr<Core> self) {
        struct Ended {
            Core& core;
            bool byItself = false;
            ~Ended() {
                if (byItself) return;
                std::lock_guard lock(core.replyWaitersMutex);
                core.keeperRunning = false;
            }
        } ended{*this};
        for (;;) {
            std::optional<utility::IClock::Duration> pause;
            {
                std::lock_guard lock(replyWaitersMutex);
                const utility::IClock::TimePoint now = clock.now();
                std::optional<utility::IClock::TimePoint> next;
                for (ReplyWaiter* waiter : replyWaiters) {
                    if (!waiter->deadline) continue;
                    if (*waiter->deadline <= now) {
                        waiter->deadline.reset();
                        waiter->reply.try_send(asio::error::timed_out, ZorvServerMessage{});
                    } else if (!next || *waiter->deadline < *next) {
                        next = waiter->deadline;
                    }
                }
                if (next) {
                    pause = *next - now;
                } else {
                    keeperRunning = false;
                    ended.byItself = true;
                }
            }
            if (!pause) co_return;
            co_await clock.sleepFor(*pause);
        }
    }

    bool clientGone() {
        std::lock_guard lock(replyWaitersMutex);
        return shutDown;
    }

    // Ends the wait of every request still waiting for a reply: their link is gone, or the client.
    void closeReplyWaiters(bool clientGoing) {
        std::lock_guard lock(replyWaitersMutex);
        if (clientGoing) shutDown = true;
        for (ReplyWaiter* waiter : replyWaiters) waiter->reply.close();
    }

    template <typename Factory>
    void launchIn(utility::CoroutineScope& scope, Factory factory) {
        std::lock_guard lock(scopesMutex);
        scope.launch(std::move(factory));
    }

    void shutdown() {
        client.removeErrorListener(transportErrorHandler);
        client.removeMessageListener(transportMessageHandler);
        {
            std::lock_guard lock(scopesMutex);
            listenScope.cancel();
            registrationScope.cancel();
            timeOutScope.cancel();
        }
        closeReplyWaiters(true);
    }

    storage::DataStoreRepository& dataStoreRepository;
    IMdnsService& mdnsService;
    IWebsocketClient& client;
    remote::IPushTokenProvider& pushTokens;
    const resources::IStringTable& strings;
    const utility::Executor io;
    utility::IClock& clock;
    const Options options;

    IWebsocketClient::ErrorListener transportErrorHandler;
    IWebsocketClient::MessageListener transportMessageHandler;

    ListenerRegistry<ZorvClientConnectionStatusEnum> connectionStatusListeners;
    ListenerRegistry<const std::exception_ptr&> clientErrorListeners;
    ListenerRegistry<const ZorvServerMessage&> serverMessageListeners;
    // The requests waiting for a reply, and whether the client has gone; the lock is never held across a
    // suspension.
    std::mutex replyWaitersMutex;
    std::vector<ReplyWaiter*> replyWaiters;
    bool shutDown = false;
    bool keeperRunning = false;

    // Written only while connectMutex is held; read from anywhere.
    std::atomic<Status> status{Status::DISCONNECTED};
    // Counts every change of link, up or down: a request remembers the link it went out on.
    std::atomic<std::uint64_t> linkGeneration{0};

    utility::AsyncMutex connectMutex;
    // The link whose listen task runs; written only while connectMutex is held.
    std::optional<std::uint64_t> listenJob;
    // Guards the two scope members against the destructor; held only for a swap, a launch or a cancel.
    std::mutex scopesMutex;
    utility::CoroutineScope listenScope;
    utility::CoroutineScope registrationScope;
    // The time-out keeper; never replaced, so a clean-up leaves the waits of other calls alone.
    utility::CoroutineScope timeOutScope;
};

MultiRobotComsClient::MultiRobotComsClient(storage::DataStoreRepository& dataStoreRepository,
                                           IMdnsService& mdnsService, IWebsocketClient& client,
                                           remote::IPushTokenProvider& pushTokens,
                                           const resources::IStringTable& strings, utility::Executor io,
                                           utility::IClock& clock, Options options)
    : m_core(std::make_shared<Core>(dataStoreRepository, mdnsService, client, pushTokens, strings,
                                    std::move(io), clock, options)) {
    m_core->makeTransportHandlers();
}

MultiRobotComsClient::~MultiRobotComsClient() {
    m_core->shutdown();
}

void MultiRobotComsClient::addClientConnectionStatusListener(ConnectionStatusListener listener) {
    m_core->connectionStatusListeners.add(std::move(listener));
}

void MultiRobotComsClient::addClientErrorListener(ClientErrorListener listener) {
    m_core->clientErrorListeners.add(std::move(listener));
}

void MultiRobotComsClient::addServerMessageListener(ServerMessageListener listener) {
    m_core->serverMessageListeners.add(std::move(listener));
}

void MultiRobotComsClient::removeClientConnectionStatusListener(const ConnectionStatusListener& listener) {
    m_core->connectionStatusListeners.remove(listener);
}

void MultiRobotComsClient::removeClientErrorListener(const ClientErrorListener& listener) {
    m_core->clientErrorListeners.remove(listener);
}

void MultiRobotComsClient::removeServerMessageListener(const ServerMessageListener& listener) {
    m_core->serverMessageListeners.remove(listener);
}

Awaitable<void> MultiRobotComsClient::connectToServer(
    models::RobotServerConnectionConfig robotServerConnectionConfig) {
    auto core = m_core;
    auto connecting = core->connectToServer(core, std::move(robotServerConnectionConfig));
    co_await std::move(connecting);
}

Awaitable<void> MultiRobotComsClient::disconnectFromServer() {
    auto core = m_core;
    auto disconnecting = core->disconnectFromServer(core, std::nullopt);
    co_await std::move(disconnecting);
}

ZorvClientConnectionStatusEnum MultiRobotComsClient::getClientConnectionStatus() const {
    return m_core->status.load();
}

std::optional<std::string> MultiRobotComsClient::getCurrentlyConnectedIp() const {
    return m_core->client.getCurrentlyConnectedIp();
}

Awaitable<std::optional<ZorvServerMessage>> MultiRobotComsClient::sendMessageToServer(
    ZorvClientMessage message, bool waitForResponse, Qos) {
    auto core = m_core;
    auto sending = core->sendMessageToServer(core, std::move(message), waitForResponse);
    co_return co_await std::move(sending);
}

bool MultiRobotComsClient::isReplyTo(const ZorvClientMessage& request, const ZorvServerMessage& reply) {
    if (reply.id == request.id) return true;
    switch (request.type) {
        case ZorvClientMessageType::GetPendingTasks:
            return reply.type == ZorvServerMessageType::PendingTasks;
        case ZorvClientMessageType::GetRobots:
            return reply.type == ZorvServerMessageType::Robots;
        case ZorvClientMessageType::GetRobot: {
            if (reply.type != ZorvServerMessageType::Robot) return false;
            std::optional<std::string> robotId;
            if (reply.robotResponse) robotId = reply.robotResponse->robot.id;
            return robotId == request.robotId;
        }
        case ZorvClientMessageType::GetLocations:
            return reply.type == ZorvServerMessageType::Locations;
        case ZorvClientMessageType::GetRoutes:
            return reply.type == ZorvServerMessageType::Routes;
        case ZorvClientMessageType::GetPrints:
            return reply.type == ZorvServerMessageType::Prints;
        default:
            return false;
    }
}

}  // namespace tallyvane::robotlink
