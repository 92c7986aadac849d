/*
 * Finds a VPN by searching each interface name for known marks: "utun3" contains "tun" and counts,
 * "eth0" matches none. One match in the list is enough, and an empty list gives false.
 */
#include "core/platform/VpnCheck.h"

#include <algorithm>
#include <array>

namespace tallyvane::platform {

bool isVpnInterfaceName(std::string_view name) {
    static constexpr std::array<std::string_view, 4> kMarks{"tap", "tun", "ppp", "ipsec"};
    return std::any_of(kMarks.begin(), kMarks.end(),
                       [name](std::string_view mark) { return name.find(mark) != std::string_view::npos; });
}

bool isVPNConnected(const std::vector<std::string>& interfaceNames) {
    return std::any_of(interfaceNames.begin(), interfaceNames.end(),
                       [](const std::string& name) { return isVpnInterfaceName(name); });
}

}  // namespace tallyvane::platform
