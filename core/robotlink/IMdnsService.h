#pragma once
// DNS-SD discovery of robot servers: the browse that keeps the discovered list up to date, and the lookup of
// a service name's address in that list.

#include "core/utility/Awaitable.h"

#include <optional>
#include <string>

namespace tallyvane::robotlink {

class IMdnsService {
public:
    virtual ~IMdnsService() = default;

    // The address to connect to for the service name (IPv4 preferred), or none; never fails.
    virtual utility::Awaitable<std::optional<std::string>> getServiceIpAddress(std::string serviceName) = 0;
    // Browses "_http._tcp" and keeps the discovered list current until the calling coroutine is cancelled.
    virtual utility::Awaitable<void> startDiscovery() = 0;
};

}  // namespace tallyvane::robotlink
