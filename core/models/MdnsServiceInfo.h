#pragma once
// One robot server found by DNS-SD discovery, keyed so that every writer of the discovered list derives the
// same identity for the same service. A value; safe from any thread.

#include <boost/describe/class.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::models {

struct MdnsServiceInfo {
    std::string key;
    std::string name;
    std::string type;
    std::string host;
    std::int32_t port = 0;
    std::vector<std::string> addresses;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.MdnsServiceInfo";
    static constexpr std::array<std::string_view, 6> kRequiredFields{"key",  "name", "type",
                                                                     "host", "port", "addresses"};

    // The entry of a resolved service; its TXT records are not kept.
    static MdnsServiceInfo fromResolved(std::string name, std::string type, std::string host,
                                        std::int32_t port, std::vector<std::string> addresses);

    bool operator==(const MdnsServiceInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(MdnsServiceInfo, (), (key, name, type, host, port, addresses))

// The service name immediately followed by its type, with every "." removed.
std::string mdnsServiceKey(std::string_view name, std::string_view type);

}  // namespace tallyvane::models
