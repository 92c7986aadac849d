#pragma once
// The WebSocket client the root hands out: the real one, and OpenSSL with it, is built when the app first
// connects (or first listens or publishes). Until then listeners are kept here and handed over when it is
// built; the client reports no connection, no id and nothing to disconnect. Any thread.

#include "core/robotlink/IWebsocketClient.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tallyvane::di {

class DeferredWebsocketClient final : public robotlink::IWebsocketClient {
public:
    // `make` may throw (the module that holds the client cannot be opened): the call that needed the client
    // fails with that error, and the next one tries again.
    explicit DeferredWebsocketClient(std::function<std::unique_ptr<robotlink::IWebsocketClient>()> make);
    ~DeferredWebsocketClient() override;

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

private:
    robotlink::IWebsocketClient& client();
    // Null until built; never replaced once built.
    robotlink::IWebsocketClient* built() const;

    std::function<std::unique_ptr<robotlink::IWebsocketClient>()> m_make;
    mutable std::mutex m_mutex;
    std::unique_ptr<robotlink::IWebsocketClient> m_client;
    std::vector<ErrorListener> m_errorListeners;
    std::vector<MessageListener> m_messageListeners;
};

}  // namespace tallyvane::di
