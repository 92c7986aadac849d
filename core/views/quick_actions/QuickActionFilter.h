#pragma once
// The groups the quick-actions grid files its tiles under, each with its colour and the string key of its
// label. Immutable constants; safe from any thread the string table allows.

#include "core/resources/IStringTable.h"
#include "core/resources/Resource.h"

#include <boost/describe/enum.hpp>

#include <array>
#include <cstdint>
#include <string>

namespace tallyvane::views::quick_actions {

enum class QuickActionFilter { All, Table, Entrance, Delivery, Cleaning, Route, Kiosk };
BOOST_DESCRIBE_ENUM(QuickActionFilter, All, Table, Entrance, Delivery, Cleaning, Route, Kiosk)

// The seven filters in declaration order.
inline constexpr std::array<QuickActionFilter, 7> kQuickActionFilters{
    QuickActionFilter::All,      QuickActionFilter::Table,    QuickActionFilter::Entrance,
    QuickActionFilter::Delivery, QuickActionFilter::Cleaning, QuickActionFilter::Route,
    QuickActionFilter::Kiosk,
};

// The filter's theme colour as an ARGB word.
std::uint32_t color(QuickActionFilter filter);

// The string resource of the filter's label.
const resources::StringResource& labelKey(QuickActionFilter filter);

// The filter's label in the current language. Throws when the text cannot be read.
std::string getLabel(QuickActionFilter filter, const resources::IStringTable& strings);

}  // namespace tallyvane::views::quick_actions
