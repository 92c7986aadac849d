/*
 * Builds the one-line text form of a service, inserting its fields unescaped.
 */
#include "core/robotlink/DiscoveredService.h"

namespace tallyvane::robotlink {

std::string DiscoveredService::textForm() const {
    std::string text = "DiscoveredService(name=" + name + ", type=" + type + ", host=" + host +
                       ", port=" + std::to_string(port) + ", addresses=[";
    // Two addresses a and b give "a, b"; none leaves "[]".
    for (std::size_t i = 0; i < addresses.size(); ++i) text += (i ? ", " : "") + addresses[i];
    return text + "])";
}

}  // namespace tallyvane::robotlink
