#pragma once
// The permission to show notifications on a Linux desktop: the app may, exactly when the session's
// notification service (org.freedesktop.Notifications) answers GetServerInformation. No bus, no service, or
// no answer within the time-out gives no status at all. The desktop never asks the user, so the status is
// never "not determined". The call is asynchronous on the I/O pool (on a connection of its own), bounded by
// the injected clock, so no thread ever waits on the peer.

#include "core/platform/INotificationPermission.h"
#include "core/utility/IClock.h"

#include <chrono>
#include <optional>
#include <string>

namespace tallyvane::platform::linux {

struct DbusNotificationPermissionOptions {
    // Without an address: the user's session bus.
    std::optional<std::string> busAddress;
    std::chrono::milliseconds callTimeout{1000};
};

class DbusNotificationPermission final : public platform::INotificationPermission {
public:
    using Options = DbusNotificationPermissionOptions;

    // `io` needs a reactor (the bus socket is waited on there); `clock` outlives this object.
    DbusNotificationPermission(utility::Executor io, utility::IClock& clock, Options options = {});

    utility::Awaitable<std::optional<NotificationAuthorizationStatus>> getNotificationPermissionStatus()
        override;

private:
    utility::Executor m_io;
    utility::IClock& m_clock;
    const Options m_options;
};

}  // namespace tallyvane::platform::linux
