#pragma once
// The app's one client of the venue's robot server: connection status, server messages and client errors fan
// out to listeners; requests go out as envelopes and may wait for the reply that answers them. Listeners are
// shared handles: the handle is the registration token, and removing it takes out the first entry that is the
// same handle (a handle added twice is called twice).

#include "core/models/RobotServerConnectionConfig.h"
#include "core/robotlink/ZorvClientMessage.h"
#include "core/robotlink/ZorvEnums.h"
#include "core/robotlink/ZorvServerMessage.h"
#include "core/utility/Awaitable.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tallyvane::robotlink {

// MQTT-style delivery levels the senders state; the WebSocket link treats them all alike.
enum class Qos { AT_MOST_ONCE, AT_LEAST_ONCE, EXACTLY_ONCE };

class IMultiRobotComsClient {
public:
    using ConnectionStatusListener =
        std::shared_ptr<const std::function<void(ZorvClientConnectionStatusEnum)>>;
    using ClientErrorListener = std::shared_ptr<const std::function<void(const std::exception_ptr&)>>;
    using ServerMessageListener = std::shared_ptr<const std::function<void(const ZorvServerMessage&)>>;

    virtual ~IMultiRobotComsClient() = default;

    virtual void addClientConnectionStatusListener(ConnectionStatusListener listener) = 0;
    virtual void addClientErrorListener(ClientErrorListener listener) = 0;
    virtual void addServerMessageListener(ServerMessageListener listener) = 0;
    virtual utility::Awaitable<void> connectToServer(
        models::RobotServerConnectionConfig robotServerConnectionConfig) = 0;
    virtual utility::Awaitable<void> disconnectFromServer() = 0;
    virtual ZorvClientConnectionStatusEnum getClientConnectionStatus() const = 0;
    virtual std::optional<std::string> getCurrentlyConnectedIp() const = 0;
    virtual void removeClientConnectionStatusListener(const ConnectionStatusListener& listener) = 0;
    virtual void removeClientErrorListener(const ClientErrorListener& listener) = 0;
    virtual void removeServerMessageListener(const ServerMessageListener& listener) = 0;
    // Without waitForResponse the answer is empty as soon as the frame is out.
    virtual utility::Awaitable<std::optional<ZorvServerMessage>> sendMessageToServer(
        ZorvClientMessage message, bool waitForResponse, Qos qos = Qos::AT_LEAST_ONCE) = 0;
};

}  // namespace tallyvane::robotlink
