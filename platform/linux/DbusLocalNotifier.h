#pragma once
// Local notifications on a Linux desktop: each one is handed to the session's notification service
// (org.freedesktop.Notifications) over D-Bus with sd-bus. The blocking bus call runs on the I/O executor,
// on a connection of its own, so calls from several threads never share one.

#include "core/services/ILocalNotifier.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace tallyvane::platform::linux {

struct DbusLocalNotifierOptions {
    // Without an address: the user's session bus (DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus).
    std::optional<std::string> busAddress;
    std::string appName = "Tallyvane";
    // How long the notification service may take to answer.
    std::chrono::milliseconds callTimeout{5000};
};

class DbusLocalNotifier final : public services::ILocalNotifier {
public:
    using Options = DbusLocalNotifierOptions;

    explicit DbusLocalNotifier(utility::Executor io, Options options = {});

    // Throws when there is no bus or no notification service, or the service refuses the notification.
    utility::Awaitable<void> notify(std::string title, std::string message) override;

private:
    // The notification's id as the service gives it.
    std::uint32_t notifyBlocking(const std::string& title, const std::string& message) const;

    utility::Executor m_io;
    const Options m_options;
};

}  // namespace tallyvane::platform::linux
