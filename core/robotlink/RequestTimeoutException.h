#pragma once
// Raised when the robot server sends no reply to a request in time. A time-out of its own, so that neither
// the caller's cancellation nor any other time-out is taken for it.

#include "core/utility/TimeoutException.h"

#include <string>

namespace tallyvane::robotlink {

class RequestTimeoutException : public utility::TimeoutException {
public:
    explicit RequestTimeoutException(const std::string& requestId)
        : utility::TimeoutException("No reply from the robot server to request " + requestId) {}
};

}  // namespace tallyvane::robotlink
