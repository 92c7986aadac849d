#pragma once
// The seam to the app's permission to show notifications (on Linux, whether the desktop's notification
// service answers: platform/linux/DbusNotificationPermission). The query never blocks its caller: it is an
// awaitable, bounded by a time-out of the implementation's own.

#include "core/utility/Awaitable.h"

#include <cstdint>
#include <optional>

namespace tallyvane::platform {

enum class NotificationAuthorizationStatus : std::int64_t {
    NotDetermined = 0,
    Denied = 1,
    Authorized = 2,
    Provisional = 3,
    Ephemeral = 4,
};

class INotificationPermission {
public:
    virtual ~INotificationPermission() = default;
    // Absent when the platform gives no answer.
    virtual utility::Awaitable<std::optional<NotificationAuthorizationStatus>>
    getNotificationPermissionStatus() = 0;

    // True exactly when the status is Authorized.
    utility::Awaitable<bool> isNotificationPermissionGranted();
    // True when the system could still ask the user: not determined yet, and not granted on a second look.
    utility::Awaitable<bool> canRequestNotificationPermission();
};

}  // namespace tallyvane::platform
