#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) for sealed values. Stateless.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::crypto {

std::string encodeBase64(std::span<const unsigned char> bytes);

// Strict: any character outside the alphabet (white space included), misplaced padding or a length that is
// not a multiple of four gives nullopt.
std::optional<std::vector<unsigned char>> decodeBase64(std::string_view text);

}  // namespace tallyvane::crypto
