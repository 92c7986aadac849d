#pragma once
// DNS-SD discovery on the Avahi client library: browses "_http._tcp" through the machine's avahi-daemon
// (over the D-Bus system bus) and keeps the discovered list of the store in step; looks service names up in
// that list. Avahi's callbacks run on its own poll thread and reach the browsing coroutine in order, through
// a channel; every list change happens on that coroutine.

#include "core/robotlink/IMdnsService.h"
#include "core/robotlink/IMdnsServiceStore.h"

#include <optional>
#include <string>

namespace tallyvane::robotlink {

class MdnsService : public IMdnsService {
public:
    explicit MdnsService(IMdnsServiceStore& store);

    utility::Awaitable<std::optional<std::string>> getServiceIpAddress(std::string serviceName) override;
    // Fails with a readable error when the daemon cannot be reached; the list is left as it was.
    utility::Awaitable<void> startDiscovery() override;

private:
    IMdnsServiceStore& m_store;
};

}  // namespace tallyvane::robotlink
