/*
 * Maps each filter to its theme colour and label key through two parallel switches, and getLabel
 * resolves the key through the given string table. A new filter needs a case in both.
 */
#include "core/views/quick_actions/QuickActionFilter.h"

#include "core/resources/Res.h"
#include "core/views/theme/Theme.h"

namespace tallyvane::views::quick_actions {

namespace keys = resources::Res::string;

// The switch has no default case, so compilers that warn about unhandled enumerators can point out
// a filter added later.
std::uint32_t color(QuickActionFilter filter) {
    switch (filter) {
        case QuickActionFilter::All:
            return theme::DarkBlue;
        case QuickActionFilter::Table:
            return theme::Red;
        case QuickActionFilter::Entrance:
            return theme::LightBrown;
        case QuickActionFilter::Delivery:
            return theme::Orange;
        case QuickActionFilter::Cleaning:
            return theme::SwampGreen;
        case QuickActionFilter::Route:
            return theme::Purple;
        case QuickActionFilter::Kiosk:
            return theme::DarkBrown;
    }
    // Reached only by a value outside the enumerators, such as one made by a cast; it gets the
    // colour of All.
    return theme::DarkBlue;
}

const resources::StringResource& labelKey(QuickActionFilter filter) {
    switch (filter) {
        case QuickActionFilter::All:
            return keys::all;
        case QuickActionFilter::Table:
            return keys::table;
        case QuickActionFilter::Entrance:
            return keys::entrance;
        case QuickActionFilter::Delivery:
            return keys::delivery;
        case QuickActionFilter::Cleaning:
            return keys::cleaning;
        case QuickActionFilter::Route:
            return keys::route;
        case QuickActionFilter::Kiosk:
            return keys::kiosk;
    }
    // The same fallback as for the colour: an unlisted value is labelled as All.
    return keys::all;
}

std::string getLabel(QuickActionFilter filter, const resources::IStringTable& strings) {
    return strings.getString(labelKey(filter));
}

}  // namespace tallyvane::views::quick_actions
