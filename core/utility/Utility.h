#pragma once
// Small text and validation helpers every service and view model uses, and the readable text of any
// failure. Pure functions, safe from any thread.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

namespace tallyvane::utility {

// A whole IPv4 address (parts 0-255, up to three digits) or a full eight-group IPv6 address.
bool isValidIp(std::string_view ip);

// "1h 2m 5s", "2m 5s" or "45s".
std::string secondsToHoursMinutesSeconds(std::int64_t seconds);

// Removes the common indentation and blank first and last lines, trims the whole text, then the leading
// white space of every line; lines are joined with "\n".
std::string trimIndentFull(std::string_view text);

// The unqualified, demangled name of a type: "MissingKey" for
// tallyvane::config::BuildConfiguration::MissingKey.
std::string simpleTypeName(const std::type_info& type);

// `text` when it has at most `limit` characters (UTF-8 code points); else its first `limit` characters
// followed by "… (" + its length in characters + " characters)". Outside text of any size enters log lines
// and error messages through this.
std::string cutText(std::string_view text, std::size_t limit);

// The failure's message when it is not blank, else "An error occurred of type " + its simple type name.
std::string readableMessage(const std::exception& error);
std::string readableMessage(const std::exception_ptr& error);

}  // namespace tallyvane::utility
