#pragma once
// A point on the UTC time line with nanosecond precision, and its ISO-8601 text form.
// Pure functions; safe from any thread.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::utility {

using Instant = std::chrono::time_point<std::chrono::system_clock, std::chrono::nanoseconds>;

// "2024-05-01T12:34:56.789Z": seconds always, the fraction only when not zero, in groups of three digits.
std::string formatIso8601(Instant instant);
// The same text written into `buffer`, which holds at least kIso8601MaxLength characters; returns its length.
inline constexpr std::size_t kIso8601MaxLength = 32;
std::size_t writeIso8601(char* buffer, Instant instant);

// Accepts "Z" (either case) or a numeric offset (+HH:MM, +HHMM, +HH); nullopt for anything else, and for
// instants beyond the range of Instant (about the years 1678 to 2262).
std::optional<Instant> parseIso8601(std::string_view text);

}  // namespace tallyvane::utility
