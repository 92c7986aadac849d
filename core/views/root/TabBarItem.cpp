/*
 * Derives what a tab shows, and a readable text of all its fields, from the fields alone, with
 * nothing cached between calls. The icon and the badge text test the same threshold, a count of 1
 * or more, so the alert and the number appear and vanish together.
 */
#include "core/views/root/TabBarItem.h"

namespace tallyvane::views::root {

namespace {
std::string orNull(const std::optional<std::string>& value) {
    return value ? *value : std::string("null");
}
}  // namespace

std::string TabBarItem::toString() const {
    return "TabBarItem(title=" + title + ", destination=" + routeText(destination) +
           ", selectedIconImageVector=" + orNull(selectedIconImageVector) +
           ", selectedIconPainterResource=" + orNull(selectedIconPainterResource) +
           ", unselectedIconImageVector=" + orNull(unselectedIconImageVector) +
           ", unselectedIconPainterResource=" + orNull(unselectedIconPainterResource) +
           ", badgeAmount=" + std::to_string(badgeAmount) + ")";
}

TabIcon TabBarItem::icon(bool selected) const {
    if (badgeAmount >= 1) return {TabIcon::Kind::Alert, {}};
    const auto& vector = selected ? selectedIconImageVector : unselectedIconImageVector;
    const auto& painter = selected ? selectedIconPainterResource : unselectedIconPainterResource;
    if (vector) return {TabIcon::Kind::Vector, *vector};
    if (painter) return {TabIcon::Kind::Painter, *painter};
    return {};
}

std::string TabBarItem::badgeText() const {
    // A count of 3 gives "3" and 120 gives "120"; 0 and -1 both give an empty text.
    return badgeAmount >= 1 ? std::to_string(badgeAmount) : std::string();
}

}  // namespace tallyvane::views::root
