#pragma once
// The seam to the platform's network-reachability monitor: which kind of connection the device has now, and
// every change of it. A wired connection is reported as Wi-Fi.

#include "core/app/NetworkConnection.h"
#include "core/utility/Awaitable.h"

#include <functional>

namespace tallyvane::network {

class INetworkMonitor {
public:
    virtual ~INetworkMonitor() = default;

    // Calls `onConnection` on the calling coroutine's executor with the current kind, then with every kind
    // that differs from the one before, until the calling coroutine is cancelled. Throws when the platform
    // cannot be watched.
    virtual utility::Awaitable<void> watchConnection(
        std::function<void(app::NetworkConnection)> onConnection) = 0;
};

}  // namespace tallyvane::network
