/*
 * Stands in front of a WebSocket client that is built late. Calls that need a connection go
 * through client(), which builds the real one if necessary; queries and disconnect() go through
 * built(), which only looks and so never causes a build. Listener changes go to the real client
 * once it exists and to two waiting lists before that. One mutex guards the pointer and both
 * lists, so each listener change sees one state or the other.
 */
#include "core/di/DeferredWebsocketClient.h"

#include <algorithm>

namespace tallyvane::di {

namespace {

// Removes the first entry that is the same handle, as the client itself does.
template <class Listener>
void removeFirst(std::vector<Listener>& listeners, const Listener& listener) {
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    // Erases one entry and keeps the order of the rest: removing A from A, B, A leaves B, A. A
    // listener that is not in the list changes nothing.
    if (found != listeners.end()) listeners.erase(found);
}

}  // namespace

DeferredWebsocketClient::DeferredWebsocketClient(
    std::function<std::unique_ptr<robotlink::IWebsocketClient>()> make)
    : m_make(std::move(make)) {}

DeferredWebsocketClient::~DeferredWebsocketClient() = default;

robotlink::IWebsocketClient& DeferredWebsocketClient::client() {
    // Held through the whole build, so two first calls at once still make one client. The mutex is
    // not recursive: m_make must not call back into this object.
    std::lock_guard lock(m_mutex);
    if (!m_client) {
        // If this throws, m_client is still null and the waiting listeners are untouched, so a
        // later call can start over.
        auto made = m_make();
        // Handed over under the lock, so a listener added or removed meanwhile is neither lost nor doubled.
        for (auto& listener : m_errorListeners) made->addErrorListener(std::move(listener));
        for (auto& listener : m_messageListeners) made->addMessageListener(std::move(listener));
        m_errorListeners.clear();
        m_messageListeners.clear();
        // Set last, so a non-null m_client means the waiting listeners have already been passed
        // on.
        m_client = std::move(made);
    }
    return *m_client;
}

// The pointer is used after the lock is released. That holds because m_client is set once and then
// kept until this object is destroyed.
robotlink::IWebsocketClient* DeferredWebsocketClient::built() const {
    std::lock_guard lock(m_mutex);
    return m_client.get();
}

void DeferredWebsocketClient::addErrorListener(ErrorListener listener) {
    std::lock_guard lock(m_mutex);
    if (m_client)
        m_client->addErrorListener(std::move(listener));
    else
        m_errorListeners.push_back(std::move(listener));
}

void DeferredWebsocketClient::addMessageListener(MessageListener listener) {
    std::lock_guard lock(m_mutex);
    if (m_client)
        m_client->addMessageListener(std::move(listener));
    else
        m_messageListeners.push_back(std::move(listener));
}

void DeferredWebsocketClient::removeErrorListener(const ErrorListener& listener) {
    std::lock_guard lock(m_mutex);
    if (m_client)
        m_client->removeErrorListener(listener);
    else
        removeFirst(m_errorListeners, listener);
}

void DeferredWebsocketClient::removeMessageListener(const MessageListener& listener) {
    std::lock_guard lock(m_mutex);
    if (m_client)
        m_client->removeMessageListener(listener);
    else
        removeFirst(m_messageListeners, listener);
}

utility::Awaitable<void> DeferredWebsocketClient::connect(
    models::RobotServerConnectionConfig robotServerConnectionConfig) {
    auto connecting = client().connect(std::move(robotServerConnectionConfig));
    co_await std::move(connecting);
}

utility::Awaitable<void> DeferredWebsocketClient::disconnect() {
    // A client never built was never connected.
    robotlink::IWebsocketClient* real = built();
    if (!real) co_return;
    auto disconnecting = real->disconnect();
    co_await std::move(disconnecting);
}

// Asking for the id does not build the client; before that the answer is an empty string.
std::string DeferredWebsocketClient::getClientId() const {
    robotlink::IWebsocketClient* real = built();
    return real ? real->getClientId() : std::string();
}

std::optional<std::string> DeferredWebsocketClient::getCurrentlyConnectedIp() const {
    robotlink::IWebsocketClient* real = built();
    return real ? real->getCurrentlyConnectedIp() : std::nullopt;
}

bool DeferredWebsocketClient::isClientConnected() const {
    robotlink::IWebsocketClient* real = built();
    return real && real->isClientConnected();
}

// Builds the client if neither connect() nor publishMessage() has done so yet.
utility::Awaitable<void> DeferredWebsocketClient::listenForMessages() {
    auto listening = client().listenForMessages();
    co_await std::move(listening);
}

utility::Awaitable<void> DeferredWebsocketClient::publishMessage(std::string message) {
    auto publishing = client().publishMessage(std::move(message));
    co_await std::move(publishing);
}

}  // namespace tallyvane::di
