/*
 * Bridges the callbacks of the robot-server client and the network monitor to the state store, the
 * notification service and the clientErrors() stream. Server messages and client errors are posted
 * to the main executor, find the relay through a weak pointer and run as coroutines in m_scope,
 * while link status and reachability go straight into AppState. start() opens the scope before it
 * registers the listeners, and stop() takes them off before it cancels the scope.
 */
#include "core/upkeep/LinkEventRelay.h"

#include "core/models/ZorvClientConnectionStatusEnum.h"
#include "core/utility/Utility.h"

#include <boost/asio/post.hpp>

#include <functional>
#include <utility>

namespace tallyvane::upkeep {

namespace asio = utility::asio;
using models::ZorvClientConnectionStatusEnum;
using utility::Awaitable;

namespace {

// Named as the root screen's scope this work ran in before, so an escaping failure reads the same.
constexpr const char* kScopeName = "viewModelScope";

// Runs `body` with the relay on the main thread, from whichever thread the client reports on; nothing once
// the relay is gone.
template <typename Body>
void onMain(const std::weak_ptr<LinkEventRelay*>& weak, const utility::Executor& main, Body body) {
    asio::post(main, [weak, body = std::move(body)]() mutable {
        // The lock is taken when the posted work runs, not when it is posted, because the relay
        // may be destroyed in between. The shared pointer holds only the relay's address, so a
        // successful lock does not extend the relay's own life.
        if (auto self = weak.lock()) body(**self);
    });
}

}  // namespace

LinkEventRelay::LinkEventRelay(robotlink::IMultiRobotComsClient& multiRobotComsClient,
                               network::INetworkMonitor& networkMonitor,
                               services::IUtilityService& utilityService, tallyvane::app::AppState& appState,
                               utility::MainExecutor main)
    : m_multiRobotComsClient(multiRobotComsClient),
      m_networkMonitor(networkMonitor),
      m_utilityService(utilityService),
      m_appState(appState),
      m_main(std::move(main)),
      m_scope(utility::getNewCoroutineScope(m_main, kScopeName)),
      m_self(std::make_shared<LinkEventRelay*>(this)) {
    // Keeps the relay idle until start() opens a scope of its own.
    m_scope.cancel();
}

LinkEventRelay::~LinkEventRelay() {
    stop();
}

void LinkEventRelay::start() {
    // The listener members are overwritten below; without this the ones from an earlier start()
    // would stay registered, with no pointer left here to remove them by.
    stop();
    m_scope = utility::getNewCoroutineScope(m_main, kScopeName);

    // Weak, since a listener that held m_self itself would keep the address reachable after the
    // relay is gone.
    const std::weak_ptr<LinkEventRelay*> weak = m_self;
    const auto main = m_main;
    // A report lands in the scope of its start(): one that arrives after stop() finds that scope cancelled.
    m_serverMessageListener =
        std::make_shared<const std::function<void(const robotlink::ZorvServerMessage&)>>(
            [weak, main](const robotlink::ZorvServerMessage& message) {
                // The message is copied into the posted work, and again into the launch, because
                // the reference is only good for the duration of the client's call.
                onMain(weak, main, [message](LinkEventRelay& relay) {
                    relay.m_scope.launch([&relay, message]() { return relay.handleServerMessage(message); });
                });
            });
    m_errorListener = std::make_shared<const std::function<void(const std::exception_ptr&)>>(
        [weak, main](const std::exception_ptr& error) {
            onMain(weak, main, [error](LinkEventRelay& relay) {
                relay.m_scope.launch([&relay, error]() { return relay.showClientError(error); });
            });
        });
    // Unlike the two listeners above, this one needs no relay: it captures the state store alone
    // and sets the value on the thread the client reports on.
    m_connectionStatusListener = std::make_shared<const std::function<void(ZorvClientConnectionStatusEnum)>>(
        [&appState = m_appState](ZorvClientConnectionStatusEnum status) {
            appState.serverConnectionState.setValue(status);
        });
    m_multiRobotComsClient.addServerMessageListener(m_serverMessageListener);
    m_multiRobotComsClient.addClientErrorListener(m_errorListener);
    m_multiRobotComsClient.addClientConnectionStatusListener(m_connectionStatusListener);
    m_listenersRegistered = true;

    m_scope.launch([this]() { return mirrorNetworkConnection(); });
}

void LinkEventRelay::stop() {
    removeListeners();
    m_scope.cancel();
}

void LinkEventRelay::removeListeners() {
    // stop() also runs from the destructor and at the head of the first start(), when the listener
    // members are still empty and there is nothing to remove.
    if (!m_listenersRegistered) return;
    m_listenersRegistered = false;
    m_multiRobotComsClient.removeClientErrorListener(m_errorListener);
    m_multiRobotComsClient.removeServerMessageListener(m_serverMessageListener);
    m_multiRobotComsClient.removeClientConnectionStatusListener(m_connectionStatusListener);
}

// Takes the message by value so that it lives in the coroutine's frame while the notification is
// awaited. A message whose type and filled-in part do not match is passed over without effect.
Awaitable<void> LinkEventRelay::handleServerMessage(robotlink::ZorvServerMessage message) {
    using Type = robotlink::ZorvServerMessageType;
    if (message.type == Type::ContactHelp && message.contactHelp) {
        m_appState.addPendingTask(message.contactHelp->pendingTask);
    } else if (message.type == Type::Message && message.message) {
        auto notifying =
            m_utilityService.sendPushNotification(message.message->title, message.message->message);
        co_await std::move(notifying);
    }
}

// Each error gets its own coroutine, so one that waits for slow collectors does not hold up the
// listener that reported it.
Awaitable<void> LinkEventRelay::showClientError(std::exception_ptr error) {
    auto emitting = m_clientErrors.emit(utility::readableMessage(error));
    co_await std::move(emitting);
}

Awaitable<void> LinkEventRelay::mirrorNetworkConnection() {
    auto watching = m_networkMonitor.watchConnection(
        [&appState = m_appState](tallyvane::app::NetworkConnection connection) {
            appState.networkConnection.setValue(connection);
        });
    co_await std::move(watching);
}

}  // namespace tallyvane::upkeep
