#pragma once
// The seam to the push-notification service: the device's current push token, if it has one.

#include <optional>
#include <string>

namespace tallyvane::remote {

class IPushTokenProvider {
public:
    virtual ~IPushTokenProvider() = default;
    // nullopt when the device has no token; throws when the service fails.
    virtual std::optional<std::string> currentToken() = 0;
};

}  // namespace tallyvane::remote
