#pragma once
// Raised when the cloud rejects the organization's access code. retry() never retries it: asking again
// with the same code cannot succeed.

#include <stdexcept>
#include <string>

namespace tallyvane::utility {

class UnauthenticatedException : public std::runtime_error {
public:
    explicit UnauthenticatedException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tallyvane::utility
