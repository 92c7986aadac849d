/*
 * Derives a service's key from its name and type, and builds the discovered entry around that key.
 */
#include "core/models/MdnsServiceInfo.h"

#include <algorithm>

namespace tallyvane::models {

std::string mdnsServiceKey(std::string_view name, std::string_view type) {
    std::string key;
    key.reserve(name.size() + type.size());
    key.append(name).append(type);
    // "Bot.1" with "_http._tcp." becomes "Bot1_http_tcp", so a trailing dot makes no difference to
    // the key.
    key.erase(std::remove(key.begin(), key.end(), '.'), key.end());
    return key;
}

MdnsServiceInfo MdnsServiceInfo::fromResolved(std::string name, std::string type, std::string host,
                                              std::int32_t port, std::vector<std::string> addresses) {
    // The key must be computed first, because the next line moves name and type away.
    std::string key = mdnsServiceKey(name, type);
    return {std::move(key), std::move(name), std::move(type), std::move(host), port, std::move(addresses)};
}

}  // namespace tallyvane::models
