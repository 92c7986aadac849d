#pragma once
// A request to sign the organization of one connection out, and who refused it. A value; safe from any
// thread.

#include "core/models/RobotServerConnectionConfig.h"

namespace tallyvane::models {

struct SignOutRequest {
    enum class Reason {
        // The cloud answered a call of the organization with UNAUTHENTICATED.
        CLOUD_REFUSED,
        // The venue's robot server closed the link with status 1008: it refused the stored password.
        SERVER_REFUSED_PASSWORD,
    };

    RobotServerConnectionConfig config;
    Reason reason = Reason::CLOUD_REFUSED;

    bool operator==(const SignOutRequest&) const = default;
};

}  // namespace tallyvane::models
