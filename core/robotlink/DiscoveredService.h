#pragma once
// One service as the DNS-SD browser reports it: its instance name and type, and once resolved its host,
// port and every address it was seen at. A value; safe from any thread.

#include <cstdint>
#include <string>
#include <vector>

namespace tallyvane::robotlink {

struct DiscoveredService {
    std::string name;
    std::string type;
    std::string host;
    std::int32_t port = 0;
    std::vector<std::string> addresses;

    // "DiscoveredService(name=..., type=..., host=..., port=..., addresses=[...])".
    std::string textForm() const;

    bool operator==(const DiscoveredService&) const = default;
};

}  // namespace tallyvane::robotlink
