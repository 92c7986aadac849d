#pragma once
// Random identifiers of messages, tasks and clients, and the current instant. Safe from any thread.

#include "core/utility/Instant.h"

#include <cstdint>
#include <string>

namespace tallyvane::utility {

// A version-4 UUID in canonical text immediately followed by the current time in epoch milliseconds.
std::string generateRandomId();

// The current time in epoch milliseconds plus a uniformly random number in [0, 1000).
std::int64_t generateRandomNumber();

Instant getCurrentInstant();

}  // namespace tallyvane::utility
