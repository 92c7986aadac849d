#pragma once
// The seam to the remote-configuration service: defaults, one fetch-and-activate, values read by key.
// Implementations are safe from any thread.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyvane::remote {

class IRemoteConfig {
public:
    virtual ~IRemoteConfig() = default;
    virtual void setDefaults(const std::vector<std::pair<std::string, std::string>>& defaults) = 0;
    // Throws when the service cannot be reached or its answer is unusable; the active values stay.
    virtual void fetchAndActivate() = 0;
    // The active value, else the default, else "".
    virtual std::string getString(std::string_view key) const = 0;
};

}  // namespace tallyvane::remote
