#pragma once
// One tile of the quick-actions grid: the configured entry behind it, its picture, caption, filters and
// colour. A tap is reported to the view model by the entry's type; the tile holds no handler. A value; safe
// from any thread.

#include "core/models/QuickAction.h"
#include "core/views/quick_actions/QuickActionFilter.h"
#include "core/views/theme/Theme.h"

#include <boost/describe/class.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::views::quick_actions {

// The colour of the first filter other than All; SkyBlue when there is none, so a tile filed only under All
// does not take All's colour.
inline std::uint32_t backgroundColorOf(const std::vector<QuickActionFilter>& filters) {
    for (QuickActionFilter filter : filters)
        if (filter != QuickActionFilter::All) return color(filter);
    return theme::SkyBlue;
}

struct QuickActionItem {
    models::QuickAction quickAction;
    // A standard icon by its name ("Rounded.Home"), or none when the tile shows a drawable.
    std::optional<std::string> icon;
    // A drawable of the app's resources by its key ("faucet_24px").
    std::optional<std::string> vectorResourceId;
    std::string title;
    bool enabled = true;
    std::vector<QuickActionFilter> filters;
    std::uint32_t backgroundColor = backgroundColorOf(filters);

    static constexpr std::string_view kSerialName = "QuickActionItem";

    bool operator==(const QuickActionItem&) const = default;
};
BOOST_DESCRIBE_STRUCT(QuickActionItem, (),
                      (quickAction, icon, vectorResourceId, title, enabled, filters, backgroundColor))

}  // namespace tallyvane::views::quick_actions
