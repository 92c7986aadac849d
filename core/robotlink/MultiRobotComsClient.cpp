#include "core/robotlink/MultiRobotComsClient.h"

#include "core/resources/Res.h"
#include "core/robotlink/FrameMask.h"
#include "core/robotlink/ListenerRegistry.h"
#include "core/robotlink/ParkedHandler.h"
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

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <utility>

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

// What one waiting request holds: the latest matching reply, and the wake-up of the waiting call, rung when a
// reply arrives (so it is taken at once) and when the reply clock ticks, for the next check of the link. A
// ring resumes the waiting call on its own executor, in place when the ringing thread runs that executor, so
// a reply reaches its caller straight from the read loop. A ring while nobody waits is kept for the next
// wait. The waiting call is parked with its own context, which frees it should it go first.
class ReplySlot : public std::enable_shared_from_this<ReplySlot> {
public:
    explicit ReplySlot(utility::Executor waiter) : m_waiterExecutor(std::move(waiter)) {}

    void put(ZorvServerMessage message) {
        {
            std::lock_guard lock(m_mutex);
            m_reply = std::move(message);
        }
        ring();
    }

    // The reply, moved out: the waiting call takes it once.
    std::optional<ZorvServerMessage> take() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_reply, std::nullopt);
    }

    void ring() {
        std::shared_ptr<ParkedHandler> woken;
        {
            std::lock_guard lock(m_mutex);
            if (!m_waiting) {
                m_rung = true;
                return;
            }
            woken = std::move(m_waiting);
        }
        woken->complete({}, ParkedHandler::InPlace::Allowed);
    }

    // The client is going: the waiting call, and any later wait, ends with operation_aborted, so that what
    // the call holds is freed now rather than with its context.
    void close() {
        std::shared_ptr<ParkedHandler> ended;
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            ended = std::move(m_waiting);
        }
        if (ended) ended->complete(asio::error::operation_aborted, ParkedHandler::InPlace::Never);
    }

    // Completes at the next ring, or soon when a ring came since the last wait; a cancellation of the waiting
    // call ends it with operation_aborted.
    template <typename Token>
    auto waitForRing(Token&& token) {
        auto initiation = [](auto handler, std::shared_ptr<ReplySlot> self) {
            auto cancellation = asio::get_associated_cancellation_slot(handler);
            self->park(ParkedHandler::park(std::move(handler), self->m_waiterExecutor), cancellation);
        };
        return asio::async_initiate<Token, void(boost::system::error_code)>(initiation, token,
                                                                            shared_from_this());
    }

private:
    void park(std::shared_ptr<ParkedHandler> parked, asio::cancellation_slot cancellation) {
        if (!parked) return;  // the waiting call's context is gone
        // Before the wait is in place: once it is, a ring on another thread may resume the caller, whose next
        // wait takes over the same cancellation slot.
        if (cancellation.is_connected())
            cancellation.assign([weak = std::weak_ptr<ParkedHandler>(parked)](asio::cancellation_type type) {
                constexpr auto ending = asio::cancellation_type::terminal | asio::cancellation_type::partial |
                                        asio::cancellation_type::total;
                if ((type & ending) == asio::cancellation_type::none) return;
                // Posted: the cancellation is emitted from the caller's own side, which is not ready to
                // resume it.
                if (auto cancelled = weak.lock())
                    cancelled->complete(asio::error::operation_aborted, ParkedHandler::InPlace::Never);
            });
        boost::system::error_code outcome;
        {
            std::lock_guard lock(m_mutex);
            if (m_closed) {
                outcome = asio::error::operation_aborted;
            } else if (!m_rung) {
                m_waiting = std::move(parked);
                return;
            } else {
                m_rung = false;
            }
        }
        // Never from inside the initiation: the caller is not suspended yet.
        parked->complete(outcome, ParkedHandler::InPlace::Never);
    }

    const utility::Executor m_waiterExecutor;
    std::mutex m_mutex;  // guards the four below; never held while a caller resumes
    std::optional<ZorvServerMessage> m_reply;
    std::shared_ptr<ParkedHandler> m_waiting;
    bool m_rung = false;
    bool m_closed = false;
};

// One request waiting for its reply: what pairing reads of the request, and where a matching reply goes.
struct ReplyWaiter {
    ReplyWaiter(ZorvClientMessage sent, std::shared_ptr<ReplySlot> into)
        : request(std::move(sent)), slot(std::move(into)) {}

    const ZorvClientMessage request;
    const std::shared_ptr<ReplySlot> slot;

    bool answeredBy(const ZorvServerMessage& candidate) const {
        return MultiRobotComsClient::isReplyTo(request, candidate);
    }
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
          replyClockScope(utility::getNewCoroutineScope(executor, "MultiRobotComsClient reply clock")) {}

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
        // A waiting request takes its reply straight from the read loop; the listeners hear of it in turn.
        // The slots are handed the reply outside the lock: a reply may resume its caller right here.
        boost::container::small_vector<std::shared_ptr<ReplySlot>, 2> answered;
        int sameId = 0;
        {
            std::lock_guard lock(replyWaitersMutex);
            for (const auto& waiter : replyWaiters) {
                if (waiter->request.id == message->id) ++sameId;
                if (waiter->answeredBy(*message)) answered.push_back(waiter->slot);
            }
        }
        if (sameId > 0 && Log::isLoggable(utility::LogLevel::INFO))
            for (int i = 0; i < sameId; ++i) Log::i("Received from server for id " + message->id);
        // Without listeners, the last slot takes the reply itself rather than a copy.
        const bool heard = serverMessageListeners.hasListeners();
        for (std::size_t i = 0; i < answered.size(); ++i) {
            if (!heard && i + 1 == answered.size())
                answered[i]->put(std::move(*message));
            else
                answered[i]->put(*message);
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
        auto slot = std::make_shared<ReplySlot>(co_await asio::this_coro::executor);
        // Also when this coroutine is destroyed with its context while it waits.
        struct ListedWaiter {
            Core& core;
            std::shared_ptr<ReplyWaiter> waiter;
            void unlist() {
                if (!waiter) return;
                std::lock_guard lock(core.replyWaitersMutex);
                std::erase(core.replyWaiters, std::exchange(waiter, nullptr));
            }
            ~ListedWaiter() { unlist(); }
        } listed{*this, nullptr};
        std::optional<ZorvServerMessage> reply;
        std::exception_ptr failure;
        std::uint64_t link = 0;
        try {
            if (waitForResponse) {
                // Only what pairing reads, not the payload. In place before the request goes out, so no
                // reply can pass by unseen.
                auto waiter = std::make_shared<ReplyWaiter>(
                    ZorvClientMessage{.id = message.id, .robotId = message.robotId, .type = message.type},
                    slot);
                std::lock_guard lock(replyWaitersMutex);
                replyWaiters.push_back(waiter);
                listed.waiter = std::move(waiter);
            }
            link = linkGeneration.load();
            if (!client.isClientConnected()) throw utility::ClientDisconnectedException();
            // A write is short and the transport lets no cancellation cut it: it takes effect once the
            // request is out.
            auto publishing = client.publishMessage(message.toJson());
            co_await std::move(publishing);
            if (waitForResponse) {
                auto waiting = waitForReply(self, slot, message.id);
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

    // The wait is one wait on the slot's wake-up, rung by the matcher and by the reply clock: a single
    // operation, so the caller's cancellation reaches it directly and is never taken for a time-out.
    Awaitable<ZorvServerMessage> waitForReply(std::shared_ptr<Core> self, std::shared_ptr<ReplySlot> slot,
                                              const std::string& requestId) {
        const utility::IClock::TimePoint deadline =
            utility::IClock::saturatingAdd(clock.now(), options.replyTimeout);
        startTicking(self, slot);
        struct StopTicking {
            Core& core;
            const std::shared_ptr<ReplySlot>& slot;
            ~StopTicking() { core.stopTicking(slot); }
        } stop{*this, slot};
        for (;;) {
            if (auto reply = slot->take()) co_return std::move(*reply);
            if (!client.isClientConnected()) throw utility::ClientDisconnectedException();
            // The staff read the text; the request's id reaches only the log, with the failed message.
            if (clock.now() >= deadline)
                throw RequestTimeoutException(
                    requestId, strings.getString(resources::Res::string::no_reply_from_robot_server));
            auto ringing = slot->waitForRing(UseAwaitable{});
            co_await std::move(ringing);
        }
    }

    // One clock for every waiting request: it ticks each check interval while any request waits.
    void startTicking(const std::shared_ptr<Core>& self, const std::shared_ptr<ReplySlot>& slot) {
        std::lock_guard lock(replyClockMutex);
        waitingSlots.push_back(slot);
        if (replyClockRunning) return;
        replyClockRunning = true;
        std::lock_guard scopes(scopesMutex);
        replyClockScope.launch(tick(self));
    }

    void stopTicking(const std::shared_ptr<ReplySlot>& slot) {
        std::lock_guard lock(replyClockMutex);
        std::erase(waitingSlots, slot);
    }

    Awaitable<void> tick([[maybe_unused]] std::shared_ptr<Core> self) {
        // The clock stops in the same step that finds no waiting request, so a request that starts waiting
        // later always finds it stopped and starts it again.
        bool stoppedEmpty = false;
        struct StopOnCancel {
            Core& core;
            const bool& stoppedEmpty;
            ~StopOnCancel() {
                if (stoppedEmpty) return;
                std::lock_guard lock(core.replyClockMutex);
                core.replyClockRunning = false;
            }
        } stopOnCancel{*this, stoppedEmpty};
        for (;;) {
            co_await clock.sleepFor(options.replyCheckInterval);
            std::vector<std::shared_ptr<ReplySlot>> due;
            {
                std::lock_guard lock(replyClockMutex);
                if (waitingSlots.empty()) {
                    replyClockRunning = false;
                    stoppedEmpty = true;
                } else {
                    due = waitingSlots;
                }
            }
            if (stoppedEmpty) co_return;
            for (const auto& slot : due) slot->ring();
        }
    }

    template <typename Factory>
    void launchIn(utility::CoroutineScope& scope, Factory factory) {
        std::lock_guard lock(scopesMutex);
        scope.launch(std::move(factory));
    }

    void shutdown() {
        client.removeErrorListener(transportErrorHandler);
        client.removeMessageListener(transportMessageHandler);
        std::lock_guard lock(scopesMutex);
        listenScope.cancel();
        registrationScope.cancel();
        replyClockScope.cancel();
        std::vector<std::shared_ptr<ReplyWaiter>> waiting;
        {
            std::lock_guard waitersLock(replyWaitersMutex);
            waiting = replyWaiters;
        }
        for (const auto& waiter : waiting) waiter->slot->close();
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
    // The requests waiting for a reply; never held across a suspension.
    std::mutex replyWaitersMutex;
    std::vector<std::shared_ptr<ReplyWaiter>> replyWaiters;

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
    // The reply clock; never replaced, so a clean-up leaves the waits of other calls alone.
    utility::CoroutineScope replyClockScope;
    std::mutex replyClockMutex;  // guards the two below; never held across a suspension
    std::vector<std::shared_ptr<ReplySlot>> waitingSlots;
    bool replyClockRunning = false;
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
