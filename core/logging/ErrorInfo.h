#pragma once
// What the sinks read from an attached failure. Pure functions; safe from any thread.

#include <exception>
#include <optional>
#include <string>

namespace tallyvane::logging {

// The failure's own message; none when it has none (blank, or not a std::exception).
std::optional<std::string> errorMessage(const std::exception_ptr& error);

// The failure's type with its namespaces joined by "." ("std.runtime_error"); none when unknown.
std::optional<std::string> qualifiedTypeName(const std::exception_ptr& error);

}  // namespace tallyvane::logging
