#pragma once
// The failure of an operation that ran out of time. Deliberately not a system_error: a time-out must never
// be mistaken for (or swallowed as) the cancellation of the caller.

#include <stdexcept>
#include <string>

namespace tallyvane::utility {

class TimeoutException : public std::runtime_error {
public:
    explicit TimeoutException(const std::string& message = "Timed out") : std::runtime_error(message) {}
};

}  // namespace tallyvane::utility
