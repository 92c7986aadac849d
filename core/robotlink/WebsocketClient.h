#pragma once
// The WebSocket link to the robot server over TLS (Boost.Beast on OpenSSL), trusting the server only by the
// pinned certificate. Its operations run on the caller's coroutine; the socket's own work runs on a strand
// of the caller's executor, so connect, listen and publish may come from different threads. Messages to send
// go into a channel that one writer per connection drains on that strand. The fields are guarded by a plain
// mutex that is never held across a suspension.

#include "core/models/RobotServerConnectionConfig.h"
#include "core/models/SignOutRequest.h"
#include "core/robotlink/IMdnsService.h"
#include "core/robotlink/IWebsocketClient.h"
#include "core/utility/EventStream.h"
#include "core/utility/IClock.h"
#include "core/utility/SystemClock.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tallyvane::robotlink {

// Where the pinned certificate (DER) lies: the TALLYVANE_PINNED_CERTIFICATE setting, else "key.cer" in the
// resource folder.
inline constexpr const char* kPinnedCertificateSetting = "TALLYVANE_PINNED_CERTIFICATE";
std::filesystem::path defaultPinnedCertificatePath();

struct WebsocketClientOptions {
    std::uint16_t port = 8443;
    // A ping goes out on every interval, whatever the server sends meanwhile; a ping still unanswered
    // when the next one is due ends the connection.
    std::chrono::milliseconds pingInterval{20000};
    // A larger incoming message closes the connection.
    std::size_t maxMessageSize = 16 * 1024 * 1024;
    // TCP, TLS and the upgrade together.
    std::chrono::milliseconds connectTimeout{10000};
    // The closing handshake of disconnect.
    std::chrono::milliseconds closeTimeout{5000};
    std::filesystem::path pinnedCertificatePath = defaultPinnedCertificatePath();
    std::function<std::string()> deviceName;  // empty: the machine's name
};

class WebsocketClient : public IWebsocketClient {
public:
    using SignOutRequests = utility::EventStream<models::SignOutRequest>;

    using Options = WebsocketClientOptions;

    // `requestToSignOut` (the app state's) receives the connection a server closed with status 1008.
    WebsocketClient(IMdnsService& mdnsService, SignOutRequests& requestToSignOut, Options options = {},
                    utility::IClock& clock = utility::SystemClock::instance());
    ~WebsocketClient() override;

    void addErrorListener(ErrorListener listener) override;
    void addMessageListener(MessageListener listener) override;
    utility::Awaitable<void> connect(
        models::RobotServerConnectionConfig robotServerConnectionConfig) override;
    utility::Awaitable<void> disconnect() override;
    std::string getClientId() const override;
    std::optional<std::string> getCurrentlyConnectedIp() const override;
    bool isClientConnected() const override;
    utility::Awaitable<void> listenForMessages() override;
    utility::Awaitable<void> publishMessage(std::string message) override;
    void removeErrorListener(const ErrorListener& listener) override;
    void removeMessageListener(const MessageListener& listener) override;

    // "velmora-user-" + the device name with every character outside [a-zA-Z0-9] as "_" + "-" + 5 random
    // hexadecimal digits.
    static std::string makeClientId(const std::string& deviceName);

private:
    struct Session;

    // Ends the session at once, without a closing handshake; for paths that may no longer wait.
    static void abandon(const std::shared_ptr<Session>& session);
    std::shared_ptr<Session> takeSession();
    // Null when `session` is no longer the current one.
    std::shared_ptr<Session> takeSessionIfCurrent(const std::shared_ptr<Session>& session);
    // Closes `session` with a closing handshake, or at once when the caller is cancelled; null: nothing to
    // do.
    utility::Awaitable<void> closeSession(std::shared_ptr<Session> session);
    std::shared_ptr<Session> currentSession() const;
    void notifyErrorListeners(const std::exception_ptr& error);
    utility::Awaitable<void> readFrames(std::shared_ptr<Session> session);
    // Runs beside readFrames until it is cancelled; never returns by itself.
    utility::Awaitable<void> keepAlive(std::shared_ptr<Session> session);
    // The session's one writer: sends the queued messages in turn, on the session's strand, until the
    // session ends.
    static utility::Awaitable<void> writeFrames(std::shared_ptr<Session> session);
    utility::Awaitable<std::shared_ptr<Session>> open(const std::string& address, std::string clientId,
                                                      const models::RobotServerConnectionConfig& config);

    IMdnsService& m_mdnsService;
    SignOutRequests& m_requestToSignOut;
    utility::IClock& m_clock;
    const Options m_options;

    mutable std::mutex m_mutex;
    std::vector<ErrorListener> m_errorListeners;
    // Replaced whole on every change, so each frame takes the list with one copy of a pointer.
    std::shared_ptr<const std::vector<MessageListener>> m_messageListeners =
        std::make_shared<const std::vector<MessageListener>>();
    std::shared_ptr<Session> m_session;
    std::string m_clientId;
    std::optional<std::string> m_currentlyConnectedIp;
};

}  // namespace tallyvane::robotlink
