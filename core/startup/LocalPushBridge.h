#pragma once
// The push-notification bridge on Linux. There is no push service, so nothing arrives by itself; what the
// host hands in (a token, a tap, an arrival) goes to the listener on the caller's thread, as a push service
// would deliver it. Safe from any thread.

#include "core/startup/PushNotificationBridge.h"

#include <mutex>

namespace tallyvane::startup {

class LocalPushBridge : public IPushNotificationBridge {
public:
    void initialize(const PushConfiguration& configuration) override;
    void setListener(std::shared_ptr<IPushListener> listener) override;

    std::optional<PushConfiguration> configuration() const;

    // Deliveries; each does nothing while no listener is registered.
    void deliverToken(const std::string& token);
    void deliverClick(const PushPayload& data);
    void deliverPayload(const PushPayload& data);
    void deliverNotification(const std::optional<std::string>& title, const std::optional<std::string>& body);
    void deliverNotificationWithPayload(const std::optional<std::string>& title,
                                        const std::optional<std::string>& body, const PushPayload& data);

private:
    std::shared_ptr<IPushListener> listener() const;

    mutable std::mutex m_mutex;
    std::optional<PushConfiguration> m_configuration;
    std::shared_ptr<IPushListener> m_listener;
};

}  // namespace tallyvane::startup
