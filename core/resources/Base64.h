#pragma once
// Base64 of RFC 4648 (standard alphabet, "=" fill), the encoding of the values in the strings files.

#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::resources {

std::string encodeBase64(std::string_view bytes);

// The decoded bytes, or nothing when the text is not padded Base64 of the standard alphabet.
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace tallyvane::resources
