#pragma once
// One tab of the bottom bar: its title, the route it opens, its icons for the selected and the unselected
// look (a named vector icon, or a drawable, or neither) and its badge count. An immutable value.

#include "core/views/Routes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tallyvane::views::root {

// What a tab's icon slot shows.
struct TabIcon {
    enum class Kind { None, Vector, Painter, Alert };
    Kind kind = Kind::None;
    // The vector's name ("Filled.RocketLaunch") or the drawable's ("robot_2_24px_filled"); empty otherwise.
    std::string name;

    bool operator==(const TabIcon&) const = default;
};

struct TabBarItem {
    std::string title;
    Route destination;
    std::optional<std::string> selectedIconImageVector;
    std::optional<std::string> selectedIconPainterResource;
    std::optional<std::string> unselectedIconImageVector;
    std::optional<std::string> unselectedIconPainterResource;
    std::int32_t badgeAmount = 0;

    bool operator==(const TabBarItem&) const = default;

    // "TabBarItem(title=..., destination=..., ..., badgeAmount=3)"; an absent field reads "null".
    std::string toString() const;

    // The icon slot, first rule that holds: a count of 1 or more shows the alert animation; then the vector,
    // then the drawable of the look (selected or not); a selected item without its own icons shows nothing.
    TabIcon icon(bool selected) const;
    // The badge's text: the count in full, or empty for 0 or less.
    std::string badgeText() const;
};

}  // namespace tallyvane::views::root
