#pragma once
// The app's one client of its robot server over the WebSocket transport: connects after the service name
// resolves, pairs replies with requests, fans out every server message, status change and link failure to
// listeners, and registers the push token after each connection. Its work runs on the I/O executor given;
// connect and send run in the caller's coroutine, and a request waits for its reply on a one-slot channel of
// the caller's executor, into which its time-out goes if the reply does not, and which the end of the link
// closes. Connect, disconnect and the clean-up after the server ends the link are serialised by an async
// mutex; each listener list is a strand of its own.

#include "core/remote/IPushTokenProvider.h"
#include "core/resources/IStringTable.h"
#include "core/robotlink/IMdnsService.h"
#include "core/robotlink/IMultiRobotComsClient.h"
#include "core/robotlink/IWebsocketClient.h"
#include "core/storage/DataStoreRepository.h"
#include "core/utility/Awaitable.h"
#include "core/utility/IClock.h"
#include "core/utility/SystemClock.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace tallyvane::robotlink {

struct MultiRobotComsClientOptions {
    // How long a request that waits may go without its reply.
    std::chrono::milliseconds replyTimeout{8000};
    // The pause between the two lookups of the service name.
    std::chrono::milliseconds nameCheckRetryDelay{2000};
    // The pause between attempts to register the push token.
    std::chrono::milliseconds pushTokenRetryDelay{5000};
};

class MultiRobotComsClient : public IMultiRobotComsClient {
public:
    using Options = MultiRobotComsClientOptions;

    MultiRobotComsClient(storage::DataStoreRepository& dataStoreRepository, IMdnsService& mdnsService,
                         IWebsocketClient& client, remote::IPushTokenProvider& pushTokens,
                         const resources::IStringTable& strings, utility::Executor io,
                         utility::IClock& clock = utility::SystemClock::instance(), Options options = {});
    // Stops the listen task and a running push-token registration and detaches from the transport; a link
    // that is open stays open until its transport goes.
    ~MultiRobotComsClient() override;
    MultiRobotComsClient(const MultiRobotComsClient&) = delete;
    MultiRobotComsClient& operator=(const MultiRobotComsClient&) = delete;

    void addClientConnectionStatusListener(ConnectionStatusListener listener) override;
    void addClientErrorListener(ClientErrorListener listener) override;
    void addServerMessageListener(ServerMessageListener listener) override;
    utility::Awaitable<void> connectToServer(
        models::RobotServerConnectionConfig robotServerConnectionConfig) override;
    utility::Awaitable<void> disconnectFromServer() override;
    ZorvClientConnectionStatusEnum getClientConnectionStatus() const override;
    std::optional<std::string> getCurrentlyConnectedIp() const override;
    void removeClientConnectionStatusListener(const ConnectionStatusListener& listener) override;
    void removeClientErrorListener(const ClientErrorListener& listener) override;
    void removeServerMessageListener(const ServerMessageListener& listener) override;
    utility::Awaitable<std::optional<ZorvServerMessage>> sendMessageToServer(
        ZorvClientMessage message, bool waitForResponse, Qos qos = Qos::AT_LEAST_ONCE) override;

    // Whether `reply` answers `request`: the same id, or for the requests that the server answers with a
    // message of its own, a message of the paired type (for one robot, only about that robot).
    static bool isReplyTo(const ZorvClientMessage& request, const ZorvServerMessage& reply);

private:
    // Everything the client's background tasks touch; they share its ownership, so none of them outlives it.
    struct Core;
    std::shared_ptr<Core> m_core;
};

}  // namespace tallyvane::robotlink
