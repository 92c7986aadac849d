#pragma once
// The form in which a frame of the robot-server link may reach a log line: its JSON with the value of every
// credential key masked at any depth, cut to its first kFrameLogLimit characters plus its length, or only its
// length when it is not JSON. Pure; safe from any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace tallyvane::robotlink {

// True for the keys whose values never reach a log line.
bool isSecretFrameKey(std::string_view key);

inline constexpr std::size_t kFrameLogLimit = 2048;

std::string maskedFrameText(std::string_view frame);

}  // namespace tallyvane::robotlink
