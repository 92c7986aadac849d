#pragma once
// The seam to the push-notification bridge: it is initialised once with its configuration, then one listener
// receives the device's tokens, taps and arrivals. Implementations call the listener on a thread of their
// own choosing.

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tallyvane::startup {

using PushPayload = std::map<std::string, std::string>;

struct PushConfiguration {
    bool showPushNotification = true;
    bool askNotificationPermissionOnStart = false;
    std::optional<std::string> notificationSoundName;

    bool operator==(const PushConfiguration&) const = default;
};

class IPushListener {
public:
    virtual ~IPushListener() = default;
    virtual void onNewToken(const std::string& token) = 0;
    virtual void onPushNotificationClicked(const PushPayload& data) = 0;
    virtual void onPayloadData(const PushPayload& data) = 0;
    virtual void onPushNotification(const std::optional<std::string>& title,
                                    const std::optional<std::string>& body) = 0;
    virtual void onPushNotificationWithPayloadData(const std::optional<std::string>& title,
                                                   const std::optional<std::string>& body,
                                                   const PushPayload& data) = 0;
};

class IPushNotificationBridge {
public:
    virtual ~IPushNotificationBridge() = default;
    virtual void initialize(const PushConfiguration& configuration) = 0;
    // Throws std::logic_error before initialize().
    virtual void setListener(std::shared_ptr<IPushListener> listener) = 0;
};

}  // namespace tallyvane::startup
