#pragma once
// The app's one WebSocket link to its robot server: connect, listen, publish, disconnect. Listeners are
// shared handles; removing one takes out the first entry that is the same handle.

#include "core/models/RobotServerConnectionConfig.h"
#include "core/utility/Awaitable.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tallyvane::robotlink {

class IWebsocketClient {
public:
    using ErrorListener = std::shared_ptr<const std::function<void(const std::exception_ptr&)>>;
    using MessageListener = std::shared_ptr<const std::function<void(const std::string&)>>;

    virtual ~IWebsocketClient() = default;

    virtual void addErrorListener(ErrorListener listener) = 0;
    virtual void addMessageListener(MessageListener listener) = 0;
    virtual utility::Awaitable<void> connect(
        models::RobotServerConnectionConfig robotServerConnectionConfig) = 0;
    virtual utility::Awaitable<void> disconnect() = 0;
    virtual std::string getClientId() const = 0;
    virtual std::optional<std::string> getCurrentlyConnectedIp() const = 0;
    virtual bool isClientConnected() const = 0;
    virtual utility::Awaitable<void> listenForMessages() = 0;
    virtual utility::Awaitable<void> publishMessage(std::string message) = 0;
    virtual void removeErrorListener(const ErrorListener& listener) = 0;
    virtual void removeMessageListener(const MessageListener& listener) = 0;
};

}  // namespace tallyvane::robotlink
