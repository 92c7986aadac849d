#pragma once
// The cloud's authorisation API: which organization owns an access code.

#include "core/models/OrganizationInfo.h"
#include "core/utility/Awaitable.h"

#include <string>

namespace tallyvane::cloud {

class IAuthGrpcService {
public:
    virtual ~IAuthGrpcService() = default;

    // Throws on every failure (network, refusal, unknown code).
    virtual utility::Awaitable<models::OrganizationInfo> validateAccessCode(std::string accessCode) = 0;
    // Closes the channel; the next call opens a new one. Never throws.
    virtual utility::Awaitable<void> shutdownChannel() = 0;
};

}  // namespace tallyvane::cloud
