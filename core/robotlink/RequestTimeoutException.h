#pragma once
// Raised when the robot server sends no reply to a request in time. A time-out of its own, so that neither
// the caller's cancellation nor any other time-out is taken for it. Its message is the staff's text; the
// request's id is kept for the log, never shown.

#include "core/utility/TimeoutException.h"

#include <string>
#include <utility>

namespace tallyvane::robotlink {

class RequestTimeoutException : public utility::TimeoutException {
public:
    RequestTimeoutException(std::string requestId, const std::string& message)
        : utility::TimeoutException(message), m_requestId(std::move(requestId)) {}

    const std::string& requestId() const { return m_requestId; }

private:
    std::string m_requestId;
};

}  // namespace tallyvane::robotlink
