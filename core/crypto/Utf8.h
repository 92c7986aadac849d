#pragma once
// UTF-8 repair for opened values. Stateless.

#include <string>
#include <string_view>

namespace tallyvane::crypto {

// The text with every ill-formed sequence replaced by U+FFFD, one per maximal ill-formed subpart.
std::string repairUtf8(std::string_view bytes);

}  // namespace tallyvane::crypto
