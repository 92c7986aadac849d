#pragma once
// Base64 of RFC 4648 (standard alphabet, "=" padding, no line breaks): sealed values, the strings files and
// HTTP Basic credentials. Stateless; depends on nothing but the standard library, so the resource generator
// builds it on its own.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::utility {

std::string encodeBase64(std::string_view bytes);
std::string encodeBase64(std::span<const unsigned char> bytes);

// Strict: any character outside the alphabet (white space included), misplaced padding or a length that is
// not a multiple of four gives nullopt.
std::optional<std::string> decodeBase64(std::string_view text);
std::optional<std::vector<unsigned char>> decodeBase64Bytes(std::string_view text);

}  // namespace tallyvane::utility
