/*
 * Holds one configuration and one listener behind a mutex and hands each delivery straight to the
 * current listener. A configuration has to be stored before a listener can be registered. The
 * deliver methods share one path: listener() copies the pointer under the lock, the lock is
 * released, and the callback runs on the copy.
 */
#include "core/startup/LocalPushBridge.h"

#include <stdexcept>

namespace tallyvane::startup {

void LocalPushBridge::initialize(const PushConfiguration& configuration) {
    std::lock_guard lock(m_mutex);
    m_configuration = configuration;
}

void LocalPushBridge::setListener(std::shared_ptr<IPushListener> listener) {
    std::lock_guard lock(m_mutex);
    // Throwing here leaves the previously registered listener in place.
    if (!m_configuration)
        throw std::logic_error(
            "The push-notification bridge must be initialised before a listener is registered");
    m_listener = std::move(listener);
}

std::optional<PushConfiguration> LocalPushBridge::configuration() const {
    std::lock_guard lock(m_mutex);
    return m_configuration;
}

// Returning a shared_ptr by value keeps the listener alive for a whole callback, even if another
// thread replaces it meanwhile. The lock ends with this call, so a callback may use the bridge
// again without deadlocking.
std::shared_ptr<IPushListener> LocalPushBridge::listener() const {
    std::lock_guard lock(m_mutex);
    return m_listener;
}

void LocalPushBridge::deliverToken(const std::string& token) {
    if (auto target = listener()) target->onNewToken(token);
}

void LocalPushBridge::deliverClick(const PushPayload& data) {
    if (auto target = listener()) target->onPushNotificationClicked(data);
}

void LocalPushBridge::deliverPayload(const PushPayload& data) {
    if (auto target = listener()) target->onPayloadData(data);
}

void LocalPushBridge::deliverNotification(const std::optional<std::string>& title,
                                          const std::optional<std::string>& body) {
    if (auto target = listener()) target->onPushNotification(title, body);
}

void LocalPushBridge::deliverNotificationWithPayload(const std::optional<std::string>& title,
                                                     const std::optional<std::string>& body,
                                                     const PushPayload& data) {
    if (auto target = listener()) target->onPushNotificationWithPayloadData(title, body, data);
}

}  // namespace tallyvane::startup
