#pragma once
// The cloud's contact API: registers this device's push token for the organization of the current connection.

#include "core/utility/Awaitable.h"

#include <string>

namespace tallyvane::cloud {

class IContactGrpcService {
public:
    virtual ~IContactGrpcService() = default;

    // Throws on every failure.
    virtual utility::Awaitable<void> addMobile(std::string firebasePushNotificationToken) = 0;
    // Closes the channel; the next call opens a new one. Never throws.
    virtual utility::Awaitable<void> shutdownChannel() = 0;
};

}  // namespace tallyvane::cloud
