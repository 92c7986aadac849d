#pragma once
// The form in which a frame of the robot-server link may reach a log line: its JSON with the value of every
// credential key masked at any depth, or only its length when it is not JSON. Pure; safe from any thread.

#include <string>
#include <string_view>

namespace tallyvane::robotlink {

// True for the keys whose values never reach a log line.
bool isSecretFrameKey(std::string_view key);

std::string maskedFrameText(std::string_view frame);

}  // namespace tallyvane::robotlink
