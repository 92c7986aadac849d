#pragma once
// Whether a VPN is up, judged by the names of the network interfaces: a name containing "tap", "tun", "ppp"
// or "ipsec" (case-sensitive, anywhere in the name) is a VPN's. A WireGuard link ("wg0") therefore does not
// count. Pure functions; the names come from the platform (platform/linux/VpnInterfaces).

#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::platform {

bool isVpnInterfaceName(std::string_view name);
bool isVPNConnected(const std::vector<std::string>& interfaceNames);

}  // namespace tallyvane::platform
