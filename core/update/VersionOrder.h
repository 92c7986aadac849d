#pragma once
// Order of version texts such as 1.10.0: dot-separated segments compared one by one, numerically when both
// are digits, as text otherwise; a missing segment counts as 0. Stateless.

#include <string_view>

namespace tallyvane::update {

// Negative, zero or positive as left sorts before, equal to or after right.
int compareVersions(std::string_view left, std::string_view right);

}  // namespace tallyvane::update
