#pragma once
// Raised when a request is to go to the robot server while no connection is up.

#include <stdexcept>

namespace tallyvane::utility {

class ClientDisconnectedException : public std::runtime_error {
public:
    ClientDisconnectedException() : std::runtime_error("Client is not connected to server") {}
};

}  // namespace tallyvane::utility
