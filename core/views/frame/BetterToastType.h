#pragma once
// The kind of a toast: it fixes the text colour (drawn by the UI) and how long the toast stays.
// Immutable constants; safe from any thread.

#include <boost/describe/enum.hpp>

#include <chrono>

namespace tallyvane::views::frame {

enum class BetterToastType { Error, Success, Info, Warn };
BOOST_DESCRIBE_ENUM(BetterToastType, Error, Success, Info, Warn)

// An error stays long (5 s), every other kind short (3 s).
constexpr std::chrono::milliseconds durationOf(BetterToastType type) {
    return type == BetterToastType::Error ? std::chrono::milliseconds(5000) : std::chrono::milliseconds(3000);
}

}  // namespace tallyvane::views::frame
