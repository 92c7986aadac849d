#include "core/robotlink/WebsocketClient.h"

#include "core/config/PlatformValues.h"
#include "core/resources/ResourceRoot.h"
#include "core/robotlink/CertificatePin.h"
#include "core/robotlink/FrameMask.h"
#include "core/utility/ClientDisconnectedException.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/Log.h"
#include "core/utility/RandomId.h"
#include "core/utility/RunOn.h"
#include "core/utility/SystemClock.h"
#include "core/utility/TimeoutException.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace tallyvane::robotlink {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using utility::Awaitable;
using utility::Executor;
using utility::Log;
using utility::UseAwaitable;

std::filesystem::path defaultPinnedCertificatePath() {
    if (const char* setting = std::getenv(kPinnedCertificateSetting); setting && *setting) return setting;
    return resources::locateResourceRoot() / "key.cer";
}

namespace {

// The token of a wait that another handler ends (the read loop's, the writer's): the waiting coroutine
// resumes as a continuation of that handler, on an I/O pool thread next on the same thread instead of by
// waking another. Channels never complete a wait inline.
template <typename Token>
auto asContinuation(const utility::Executor& executor, Token token) {
    return asio::bind_executor(asio::prefer(executor, asio::execution::relationship.continuation),
                               std::move(token));
}

// A message on its way to the wire, and the ticket under which its sender waits to hear how the write ended.
struct OutgoingFrame {
    std::string text;
    std::uint64_t ticket = 0;
};

}  // namespace

struct WebsocketClient::Session {
    using Stream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
    using Frames =
        asio::experimental::concurrent_channel<Executor, void(boost::system::error_code, OutgoingFrame)>;

    // One sender waiting to hear how its write ended, on a one-slot channel of the sender's own executor. It
    // lives in the sender's coroutine frame, so a context that goes while its sender waits destroys the wait
    // with it; the writer reaches it only by its ticket, under the session's lock, and channels never
    // complete a receive inline, so a send under that lock is safe.
    struct WriteWait {
        using Done = asio::experimental::concurrent_channel<Executor, void(boost::system::error_code)>;

        WriteWait(Session& owner, Executor sender) : session(owner), done(std::move(sender), 1) {}
        ~WriteWait() { session.withdraw(*this); }
        WriteWait(const WriteWait&) = delete;
        WriteWait& operator=(const WriteWait&) = delete;

        Session& session;
        Done done;
        std::uint64_t ticket = 0;
    };

    Session(Executor executor, std::filesystem::path pinnedCertificatePath, std::string host,
            models::RobotServerConnectionConfig connected)
        : strand(asio::make_strand(std::move(executor))),
          pin(std::move(pinnedCertificatePath), std::move(host)),
          tls(makeTls(pin)),
          ws(strand, tls),
          frames(strand, std::numeric_limits<std::size_t>::max()),
          drained(strand, asio::steady_timer::time_point::max()),
          writing(strand, "Websocket writer"),
          config(std::move(connected)) {}

    static asio::ssl::context makeTls(CertificatePin& pin) {
        asio::ssl::context context(asio::ssl::context::tls_client);
        pin.install(context.native_handle());
        return context;
    }

    // Queues `text` behind the frames before it and lists `wait` for its outcome, in one step; false once the
    // writing has ended.
    bool enqueue(std::string text, WriteWait& wait) {
        std::lock_guard lock(writesMutex);
        if (writesEnded) return false;
        if (!frames.try_send(boost::system::error_code{}, OutgoingFrame{std::move(text), lastTicket + 1}))
            return false;
        wait.ticket = ++lastTicket;
        waitingWrites.push_back(&wait);
        return true;
    }

    // Tells the sender of the frame `ticket`, if it still waits, how its write ended.
    void finish(std::uint64_t ticket, boost::system::error_code error) {
        std::lock_guard lock(writesMutex);
        auto found = std::find_if(waitingWrites.begin(), waitingWrites.end(),
                                  [ticket](const WriteWait* wait) { return wait->ticket == ticket; });
        if (found != waitingWrites.end()) {
            (*found)->done.try_send(error);
            waitingWrites.erase(found);
        }
        if (waitingWrites.empty()) drained.cancel();
    }

    // Whether a frame handed over is still to be written. On the strand.
    bool writesPending() {
        std::lock_guard lock(writesMutex);
        return !waitingWrites.empty();
    }

    void withdraw(WriteWait& wait) {
        std::lock_guard lock(writesMutex);
        std::erase(waitingWrites, &wait);
    }

    // The writer has stopped: every frame still queued is dropped unsent, and its sender hears so. When the
    // writer goes with its context, the senders on that context go with it too and are not to be touched.
    void endWrites(bool withItsContext) {
        asio::execution_context& writers = asio::query(strand, asio::execution::context);
        std::lock_guard lock(writesMutex);
        writesEnded = true;
        frames.close();
        for (WriteWait* wait : waitingWrites) {
            if (withItsContext &&
                &asio::query(wait->done.get_executor(), asio::execution::context) == &writers)
                continue;
            wait->done.try_send(asio::error::operation_aborted);
        }
        waitingWrites.clear();
        if (!withItsContext) drained.cancel();
    }

    asio::strand<Executor> strand;
    CertificatePin pin;
    asio::ssl::context tls;
    Stream ws;
    // The messages to send, in order, drained by the session's one writer. Pings and the closing handshake
    // need no place here: Beast lets one of each wait beside a write.
    Frames frames;
    std::mutex writesMutex;  // guards the three below; never held across a suspension
    std::uint64_t lastTicket = 0;
    std::vector<WriteWait*> waitingWrites;
    bool writesEnded = false;
    // Waited on by a close while frames are still to be written; cancelled, on the strand, when the last of
    // them is written or the writing ends. Outlives the writer, whose end cancels it.
    asio::steady_timer drained;
    // The writer.
    utility::CoroutineScope writing;
    std::atomic<bool> open{false};
    // A ping went out and its pong has not come back yet.
    std::atomic<bool> pongPending{false};
    // The connection this session was opened for; a 1008 close signs out exactly this one.
    const models::RobotServerConnectionConfig config;
};

namespace {

bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

bool isIpv6Literal(const std::string& address) {
    return address.find(':') != std::string::npos;
}

std::string hostForUrl(const std::string& address) {
    return isIpv6Literal(address) ? "[" + address + "]" : address;
}

// The ways a connection ends without a failure of ours: the peer went away or stopped answering.
bool isEndOfConnection(const beast::error_code& ec) {
    return ec == asio::error::eof || ec == asio::error::connection_reset ||
           ec == asio::error::connection_aborted || ec == asio::error::broken_pipe ||
           ec == asio::error::not_connected || ec == asio::error::bad_descriptor ||
           ec == asio::error::operation_aborted || ec == asio::ssl::error::stream_truncated ||
           ec == beast::error::timeout;
}

// Awaits `work` and stores its failure in `failure` instead of raising it.
Awaitable<void> heldFailure(Awaitable<void> work, std::exception_ptr& failure) {
    try {
        co_await std::move(work);
    } catch (...) {
        failure = std::current_exception();
    }
}

// The most memory the reading keeps between frames.
constexpr std::size_t kKeptReadBuffer = 1 << 20;

struct Frame {
    beast::error_code error;
    bool text = false;
    std::string payload;
    websocket::close_reason closeReason;
};

}  // namespace

void WebsocketClient::abandon(const std::shared_ptr<Session>& session) {
    if (!session) return;
    session->open = false;
    // Ends the writer once its current write, if any, has ended with the socket.
    session->frames.close();
    asio::post(session->strand, [session] {
        beast::error_code ignored;
        beast::get_lowest_layer(session->ws).socket().close(ignored);
    });
}

WebsocketClient::WebsocketClient(IMdnsService& mdnsService, SignOutRequests& requestToSignOut,
                                 Options options, utility::IClock& clock)
    : m_mdnsService(mdnsService),
      m_requestToSignOut(requestToSignOut),
      m_clock(clock),
      m_options(std::move(options)) {}

WebsocketClient::~WebsocketClient() {
    abandon(takeSession());
}

std::string WebsocketClient::makeClientId(const std::string& deviceName) {
    std::string name;
    for (char c : deviceName) {
        auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
            name += c;
        else if ((byte & 0xC0) != 0x80)  // one "_" per character, not per byte of its UTF-8 form
            name += '_';
    }
    return "velmora-user-" + name + "-" + utility::generateRandomId().substr(0, 5);
}

void WebsocketClient::addErrorListener(ErrorListener listener) {
    std::lock_guard lock(m_mutex);
    m_errorListeners.push_back(std::move(listener));
}

void WebsocketClient::addMessageListener(MessageListener listener) {
    std::lock_guard lock(m_mutex);
    auto listeners = std::make_shared<std::vector<MessageListener>>(*m_messageListeners);
    listeners->push_back(std::move(listener));
    m_messageListeners = std::move(listeners);
}

void WebsocketClient::removeErrorListener(const ErrorListener& listener) {
    std::lock_guard lock(m_mutex);
    auto found = std::find(m_errorListeners.begin(), m_errorListeners.end(), listener);
    if (found != m_errorListeners.end()) m_errorListeners.erase(found);
}

void WebsocketClient::removeMessageListener(const MessageListener& listener) {
    std::lock_guard lock(m_mutex);
    auto found = std::find(m_messageListeners->begin(), m_messageListeners->end(), listener);
    if (found == m_messageListeners->end()) return;
    auto listeners = std::make_shared<std::vector<MessageListener>>(*m_messageListeners);
    listeners->erase(listeners->begin() + (found - m_messageListeners->begin()));
    m_messageListeners = std::move(listeners);
}

std::string WebsocketClient::getClientId() const {
    std::lock_guard lock(m_mutex);
    return m_clientId;
}

std::optional<std::string> WebsocketClient::getCurrentlyConnectedIp() const {
    std::lock_guard lock(m_mutex);
    return m_currentlyConnectedIp;
}

bool WebsocketClient::isClientConnected() const {
    auto session = currentSession();
    return session && session->open;
}

std::shared_ptr<WebsocketClient::Session> WebsocketClient::currentSession() const {
    std::lock_guard lock(m_mutex);
    return m_session;
}

std::shared_ptr<WebsocketClient::Session> WebsocketClient::takeSessionIfCurrent(
    const std::shared_ptr<Session>& session) {
    std::lock_guard lock(m_mutex);
    if (m_session != session) return nullptr;
    m_clientId.clear();
    m_currentlyConnectedIp.reset();
    return std::exchange(m_session, nullptr);
}

std::shared_ptr<WebsocketClient::Session> WebsocketClient::takeSession() {
    std::lock_guard lock(m_mutex);
    m_clientId.clear();
    m_currentlyConnectedIp.reset();
    return std::exchange(m_session, nullptr);
}

void WebsocketClient::notifyErrorListeners(const std::exception_ptr& error) {
    if (utility::isCancellation(error)) return;
    std::vector<ErrorListener> listeners;
    {
        std::lock_guard lock(m_mutex);
        listeners = m_errorListeners;
    }
    for (const auto& listener : listeners) (*listener)(error);
}

Awaitable<void> WebsocketClient::disconnect() {
    auto closing = closeSession(takeSession());
    co_await std::move(closing);
}

Awaitable<void> WebsocketClient::closeSession(std::shared_ptr<Session> session) {
    if (!session) co_return;
    auto state = co_await asio::this_coro::cancellation_state;
    if (state.cancelled() != asio::cancellation_type::none) {
        abandon(session);
        co_return;
    }
    try {
        auto work = [session, limit = m_options.closeTimeout]() -> Awaitable<void> {
            auto token = asio::as_tuple(UseAwaitable{});
            // The messages already handed over go out first: Beast ends every write still waiting once the
            // close frame is out. A write the peer does not take in time is given up.
            if (session->writesPending()) {
                session->drained.expires_after(limit);
                co_await session->drained.async_wait(token);
            }
            websocket::close_reason normal(websocket::close_code::normal);
            co_await session->ws.async_close(normal, token);
        };
        // Every operation of the stream starts on its strand.
        auto closing = utility::runOn(session->strand, std::move(work));
        co_await std::move(closing);
    } catch (const std::exception&) {
        // Closing never fails: whatever went wrong, the session is gone.
    }
    abandon(session);
}

Awaitable<void> WebsocketClient::connect(models::RobotServerConnectionConfig robotServerConnectionConfig) {
    co_await disconnect();
    std::string deviceName = m_options.deviceName ? m_options.deviceName() : config::getDeviceName();
    std::string clientId = makeClientId(deviceName);
    {
        std::lock_guard lock(m_mutex);
        m_clientId = clientId;
    }
    if (!robotServerConnectionConfig.serviceName)
        throw std::invalid_argument("Service name is required for Websocket connection");
    const std::string serviceName = *robotServerConnectionConfig.serviceName;
    // Either would end up in a request line or header, where a line break starts a header of its own.
    if (hasControlCharacter(serviceName))
        throw std::invalid_argument("Service name must not contain control characters");
    if (robotServerConnectionConfig.password && hasControlCharacter(*robotServerConnectionConfig.password))
        throw std::invalid_argument("Password must not contain control characters");

    auto lookup = m_mdnsService.getServiceIpAddress(serviceName);
    std::optional<std::string> address = co_await std::move(lookup);
    if (!address) throw std::runtime_error("No IP found for service name: " + serviceName);
    {
        std::lock_guard lock(m_mutex);
        m_currentlyConnectedIp = *address;
    }
    Log::i("Connecting to Websocket server at wss://" + hostForUrl(*address) + ":" +
           std::to_string(m_options.port));

    std::exception_ptr failure;
    std::shared_ptr<Session> session;
    try {
        auto opening = open(*address, clientId, robotServerConnectionConfig);
        session = co_await std::move(opening);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        Log::e("Error connecting to Websocket server", failure);
        notifyErrorListeners(failure);
        auto state = co_await asio::this_coro::cancellation_state;
        if (state.cancelled() != asio::cancellation_type::none)
            abandon(takeSession());
        else
            co_await disconnect();
        std::rethrow_exception(failure);
    }
    std::lock_guard lock(m_mutex);
    m_session = std::move(session);
}

Awaitable<std::shared_ptr<WebsocketClient::Session>> WebsocketClient::open(
    const std::string& address, std::string clientId, const models::RobotServerConnectionConfig& config) {
    auto executor = co_await asio::this_coro::executor;
    auto session = std::make_shared<Session>(executor, m_options.pinnedCertificatePath, address, config);
    const Options& options = m_options;
    std::string hostHeader = hostForUrl(address) + ":" + std::to_string(options.port);
    std::optional<std::string> password = config.password;
    try {
        auto work = [session, &options, address, hostHeader, clientId, password]() -> Awaitable<void> {
            auto& socket = beast::get_lowest_layer(session->ws);
            // One deadline for TCP, TLS and the upgrade; Beast checks it on every read and write below.
            socket.expires_after(options.connectTimeout);
            tcp::resolver resolver(session->strand);
            std::string port = std::to_string(options.port);
            auto endpoints = co_await resolver.async_resolve(address, port, UseAwaitable{});
            co_await socket.async_connect(endpoints, UseAwaitable{});
            boost::system::error_code notAnAddress;
            asio::ip::make_address(address, notAnAddress);
            if (notAnAddress)  // names get SNI; literal addresses must not
                SSL_set_tlsext_host_name(session->ws.next_layer().native_handle(), address.c_str());
            co_await session->ws.next_layer().async_handshake(asio::ssl::stream_base::client, UseAwaitable{});
            session->ws.set_option(
                websocket::stream_base::decorator([clientId, password](websocket::request_type& request) {
                    request.set("UserId", clientId);
                    if (password) request.set("Password", *password);
                }));
            co_await session->ws.async_handshake(hostHeader, "/", UseAwaitable{});
            socket.expires_never();
            websocket::stream_base::timeout timeouts;
            timeouts.handshake_timeout = options.closeTimeout;
            // Beast's own keep-alive pings only after a quiet spell, so a server that pushes often would
            // never get one; keepAlive pings on a fixed interval instead and watches the pongs.
            timeouts.idle_timeout = websocket::stream_base::none();
            timeouts.keep_alive_pings = false;
            session->ws.set_option(timeouts);
            // No limit of Beast's own: the reading holds messages to options.maxMessageSize.
            session->ws.read_message_max(0);
            // The stream belongs to the session, so the callback never outlives it.
            Session* owner = session.get();
            session->ws.control_callback([owner](websocket::frame_type kind, beast::string_view) {
                if (kind == websocket::frame_type::pong) owner->pongPending = false;
            });
            session->open = true;
        };
        auto opening = utility::runOn(session->strand, std::move(work));
        co_await std::move(opening);
    } catch (const boost::system::system_error& error) {
        if (error.code() == beast::error::timeout)
            throw utility::TimeoutException("Timed out connecting to Websocket server at " + hostHeader);
        throw;
    }
    session->writing.launch(writeFrames(session));
    co_return session;
}

Awaitable<void> WebsocketClient::listenForMessages() {
    auto session = currentSession();
    if (!session) throw std::runtime_error("Session is null. Please connect first.");
    std::exception_ptr failure;
    try {
        using namespace asio::experimental::awaitable_operators;
        // The pings stop with the reading, whichever way it ends: `||` cancels the other side only once one
        // side ends normally, so the reading's failure is held aside and raised after both have ended.
        std::exception_ptr readFailure;
        // The reading runs on the session's strand from start to end, so no frame costs a hop there.
        auto reading = utility::runOn(session->strand, readFrames(session));
        auto listening = heldFailure(std::move(reading), readFailure) || keepAlive(session);
        co_await std::move(listening);
        if (readFailure) std::rethrow_exception(readFailure);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        Log::e("Error while listening for messages", failure);
        auto state = co_await asio::this_coro::cancellation_state;
        // Only this listen's own session: by the time the reading ends, a newer one may be in place.
        if (state.cancelled() != asio::cancellation_type::none) {
            abandon(takeSessionIfCurrent(session));
        } else {
            auto closing = closeSession(takeSessionIfCurrent(session));
            co_await std::move(closing);
        }
        std::rethrow_exception(failure);
    }
    auto closing = closeSession(takeSessionIfCurrent(session));
    co_await std::move(closing);
}

Awaitable<void> WebsocketClient::readFrames(std::shared_ptr<Session> session) {
    // Already on the session's strand (see listenForMessages). One buffer serves every frame.
    beast::flat_buffer buffer;
    const std::size_t limit = m_options.maxMessageSize;
    for (;;) {
        // The message is read piecewise and held to the limit here rather than by Beast's own limit, whose
        // closing handshake then waits on a peer that may never stop sending.
        buffer.clear();
        // A rare large message does not keep its memory for the rest of the session.
        if (buffer.capacity() > kKeptReadBuffer) buffer.shrink_to_fit();
        beast::error_code error;
        do {
            const std::size_t room = limit + 1 - std::min(buffer.size(), limit);
            const std::size_t piece = std::min<std::size_t>(room, 64 * 1024);
            auto reading = session->ws.async_read_some(buffer, piece, asio::as_tuple(UseAwaitable{}));
            auto [failed, size] = co_await std::move(reading);
            (void)size;
            error = failed;
            if (!error && buffer.size() > limit) error = websocket::error::message_too_big;
        } while (!error && !session->ws.is_message_done());
        Frame frame{error, session->ws.got_text(), {}, {}};
        if (error == websocket::error::message_too_big) {
            // Dropped without a closing handshake: nothing more of this peer is read.
            session->open = false;
            beast::error_code ignored;
            beast::get_lowest_layer(session->ws).socket().close(ignored);
        } else {
            frame.payload = beast::buffers_to_string(buffer.data());
            if (error) {
                session->open = false;
                frame.closeReason = session->ws.reason();
            }
        }
        auto state = co_await asio::this_coro::cancellation_state;
        if (state.cancelled() != asio::cancellation_type::none)
            throw boost::system::system_error(asio::error::operation_aborted);
        if (frame.error == websocket::error::closed) {
            bool hasCode = frame.closeReason.code != websocket::close_code::none;
            std::string code = hasCode ? std::to_string(frame.closeReason.code) : "null";
            std::string reason = hasCode ? std::string(frame.closeReason.reason.c_str()) : "null";
            Log::w("WebSocket client closed with code: " + code + ", message: " + reason);
            if (hasCode && frame.closeReason.code == websocket::close_code::policy_error) {
                // The connection this session belongs to, not whichever the settings now name: a server
                // that refuses a newly chosen connection must not sign out the one still in use.
                models::SignOutRequest request{session->config,
                                               models::SignOutRequest::Reason::SERVER_REFUSED_PASSWORD};
                auto emitting = m_requestToSignOut.emit(std::move(request));
                co_await std::move(emitting);
            }
            co_return;
        }
        if (frame.error == websocket::error::message_too_big)
            throw std::runtime_error("Websocket message larger than " +
                                     std::to_string(m_options.maxMessageSize) + " bytes; connection closed");
        if (frame.error) {
            if (isEndOfConnection(frame.error)) co_return;
            throw boost::system::system_error(frame.error);
        }
        if (!frame.text) continue;
        if (Log::isLoggable(utility::LogLevel::INFO))
            Log::i("Websocket client received message: " + maskedFrameText(frame.payload));
        std::shared_ptr<const std::vector<MessageListener>> listeners;
        {
            std::lock_guard lock(m_mutex);
            listeners = m_messageListeners;
        }
        for (const auto& listener : *listeners) (*listener)(frame.payload);
    }
}

Awaitable<void> WebsocketClient::keepAlive(std::shared_ptr<Session> session) {
    for (;;) {
        auto pausing = m_clock.sleepFor(m_options.pingInterval);
        co_await std::move(pausing);
        auto work = [session]() -> Awaitable<void> {
            if (session->pongPending) {
                // The last ping went unanswered for a whole interval: the server is gone. Closing the socket
                // ends the reading, and with it this loop.
                Log::w("Websocket server did not answer a ping; closing the connection");
                session->open = false;
                beast::error_code ignored;
                beast::get_lowest_layer(session->ws).socket().close(ignored);
                co_return;
            }
            session->pongPending = true;
            auto token = asio::as_tuple(UseAwaitable{});
            // A failed ping needs no handling here: the reading meets the same broken connection.
            auto [error] = co_await session->ws.async_ping({}, token);
            (void)error;
        };
        auto pinging = utility::runOn(session->strand, std::move(work));
        co_await std::move(pinging);
    }
}

Awaitable<void> WebsocketClient::writeFrames(std::shared_ptr<Session> session) {
    // However the writing ends, the senders still waiting hear of it; `withItsContext` stays set only when
    // this coroutine is destroyed, unfinished, with its context.
    struct Ending {
        Session& session;
        bool withItsContext = true;
        ~Ending() { session.endWrites(withItsContext); }
    } ending{*session};
    const Executor writer = co_await asio::this_coro::executor;
    try {
        for (;;) {
            auto receiving =
                session->frames.async_receive(asContinuation(writer, asio::as_tuple(UseAwaitable{})));
            auto [closed, frame] = co_await std::move(receiving);
            if (closed) break;
            session->ws.text(true);
            auto writing = session->ws.async_write(asio::buffer(frame.text), asio::as_tuple(UseAwaitable{}));
            auto [error, size] = co_await std::move(writing);
            (void)size;
            if (error && error != asio::error::operation_aborted) session->open = false;
            session->finish(frame.ticket, error);
        }
    } catch (...) {
        ending.withItsContext = false;
        throw;
    }
    ending.withItsContext = false;
}

Awaitable<void> WebsocketClient::publishMessage(std::string message) {
    auto session = currentSession();
    // Returning quietly would tell the caller a request went out when it did not.
    if (!session) throw utility::ClientDisconnectedException();
    std::exception_ptr failure;
    try {
        // No cancellation reaches a queued or started write: a frame cut half-way would end the link, and the
        // write is short. A cancelled caller learns of it once the frame is out.
        Session::WriteWait wait(*session, co_await asio::this_coro::executor);
        boost::system::error_code error = asio::error::operation_aborted;  // dropped unsent
        if (session->enqueue(std::move(message), wait)) {
            auto token = asio::bind_cancellation_slot(
                asio::cancellation_slot(),
                asContinuation(co_await asio::this_coro::executor, asio::as_tuple(UseAwaitable{})));
            auto waiting = wait.done.async_receive(token);
            auto [written] = co_await std::move(waiting);
            error = written;
        }
        if (error) throw boost::system::system_error(error);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Beast ends every write on a stream that is closing or closed with operation_aborted; unless the
        // caller was cancelled, that is the server closing the link under the send, a failure of the send.
        auto state = co_await asio::this_coro::cancellation_state;
        if (utility::isCancellation(failure) && state.cancelled() == asio::cancellation_type::none)
            failure = std::make_exception_ptr(boost::system::system_error(
                asio::error::connection_aborted, "Websocket connection closed while sending"));
        notifyErrorListeners(failure);
        std::rethrow_exception(failure);
    }
}

}  // namespace tallyvane::robotlink
