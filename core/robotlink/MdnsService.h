#pragma once
// DNS-SD discovery on the Avahi client library: browses "_http._tcp" through the machine's avahi-daemon
// (over the D-Bus system bus) and keeps the app state's discovered list in step; looks service names up in
// that list. Avahi's callbacks run on its own poll thread and reach the browsing coroutine in order, through
// a channel; every list change happens on that coroutine.

#include "core/robotlink/IMdnsService.h"

namespace tallyvane::app {
class AppState;
}

#include <optional>
#include <string>

namespace tallyvane::robotlink {

class MdnsService : public IMdnsService {
public:
    explicit MdnsService(app::AppState& appState);

    utility::Awaitable<std::optional<std::string>> getServiceIpAddress(std::string serviceName) override;
    // Fails with a readable error when the daemon cannot be reached; the list is left as it was.
    utility::Awaitable<void> startDiscovery() override;

private:
    app::AppState& m_appState;
};

}  // namespace tallyvane::robotlink
