#pragma once
// Network reachability on Linux, from the kernel's own tables over rtnetlink: the device is connected when a
// default route (IPv4 or IPv6) leaves through a link that is up and running. A wired or wireless link counts
// as Wi-Fi, a mobile-broadband modem (sysfs DEVTYPE "wwan") as cellular. Every link or route change reported
// by the kernel reads both tables again. Its sockets live on the I/O pool; reports are made on the watching
// coroutine's executor.

#include "core/network/INetworkMonitor.h"

#include <filesystem>

namespace tallyvane::platform::linux {

struct NetlinkNetworkMonitorOptions {
    // Where each link's "uevent" file tells its device type.
    std::filesystem::path sysClassNet = "/sys/class/net";
};

class NetlinkNetworkMonitor final : public network::INetworkMonitor {
public:
    using Options = NetlinkNetworkMonitorOptions;

    // `io` runs the sockets (it needs a reactor, which the main loop's executor lacks).
    explicit NetlinkNetworkMonitor(utility::Executor io, Options options = {});

    utility::Awaitable<void> watchConnection(
        std::function<void(tallyvane::app::NetworkConnection)> onConnection) override;

private:
    utility::Executor m_io;
    Options m_options;
};

}  // namespace tallyvane::platform::linux
