#pragma once
// The names of this machine's network interfaces (if_nameindex, in the calling thread's network namespace)
// and the VPN check over them (core/platform/VpnCheck).

#include <string>
#include <vector>

namespace tallyvane::platform::linux {

// Empty when the kernel cannot list them.
std::vector<std::string> interfaceNames();
bool isVPNConnected();

}  // namespace tallyvane::platform::linux
