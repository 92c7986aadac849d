/*
 * Copies the interface names out of the kernel's list and hands them to the shared VPN check.
 */
#include "platform/linux/VpnInterfaces.h"

#include "core/platform/VpnCheck.h"

#include <net/if.h>

namespace tallyvane::platform::linux {

std::vector<std::string> interfaceNames() {
    std::vector<std::string> names;
    struct if_nameindex* all = ::if_nameindex();
    if (!all) return names;
    // The array has no count; an entry with index 0 and a null name ends it.
    for (const struct if_nameindex* entry = all; entry->if_index != 0 && entry->if_name; ++entry)
        names.emplace_back(entry->if_name);
    ::if_freenameindex(all);
    return names;
}

bool isVPNConnected() {
    return platform::isVPNConnected(interfaceNames());
}

}  // namespace tallyvane::platform::linux
