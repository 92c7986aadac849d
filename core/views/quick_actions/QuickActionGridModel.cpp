/*
 * Computes what the grid shows and the list that results from an edit, without keeping any state.
 * Each edit works on a copy and returns it, or returns nullopt when the index or position does not
 * fit, so the caller's list stays as it was. Drags arrive as grid positions and are converted to
 * list indexes first, while the other edits take list indexes directly.
 */
#include "core/views/quick_actions/QuickActionGridModel.h"

#include "core/utility/Log.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <string>

namespace tallyvane::views::quick_actions {

namespace {

bool filedUnder(const QuickActionItem& item, QuickActionFilter filter) {
    return std::find(item.filters.begin(), item.filters.end(), filter) != item.filters.end();
}

// The negative test comes first, so the cast to an unsigned type only sees values it can
// represent.
bool inRange(const std::vector<QuickActionItem>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

// The entry at `from` taken out and put back at `to`, the others keeping their order.
std::vector<QuickActionItem> moved(const std::vector<QuickActionItem>& list, int from, int to) {
    // Both indexes must be in range; the callers check this. The target is the index in the
    // finished list: moving 0 to 2 in A, B, C, D leaves B, C, D after the erase and gives B, C, A,
    // D. A move to the last place inserts at the end of the shortened list.
    std::vector<QuickActionItem> copy = list;
    QuickActionItem entry = std::move(copy[static_cast<std::size_t>(from)]);
    copy.erase(copy.begin() + from);
    copy.insert(copy.begin() + to, std::move(entry));
    return copy;
}

}  // namespace

std::vector<QuickActionItem> QuickActionGridModel::shownItems(const std::vector<QuickActionItem>& items,
                                                              bool editing, bool showHidden,
                                                              QuickActionFilter selectedFilter) {
    // While editing, neither the filter nor the visibility applies, so list indexes match those of
    // the full list.
    if (editing) return items;
    std::vector<QuickActionItem> shown;
    for (const QuickActionItem& item : items)
        if (filedUnder(item, selectedFilter) && (showHidden || item.quickAction.visible))
            shown.push_back(item);
    return shown;
}

bool QuickActionGridModel::showsHiddenActionsCell(const std::vector<QuickActionItem>& items, bool editing,
                                                  QuickActionFilter selectedFilter) {
    if (editing) return false;
    // Takes the whole list, not the result of shownItems, which leaves hidden entries out while
    // showHidden is false.
    return std::any_of(items.begin(), items.end(), [selectedFilter](const QuickActionItem& item) {
        return filedUnder(item, selectedFilter) && !item.quickAction.visible;
    });
}

int QuickActionGridModel::columnCount(int widthDp) {
    if (widthDp >= 840) return 3;
    if (widthDp >= 600) return 2;
    return 1;
}

std::optional<std::vector<QuickActionItem>> QuickActionGridModel::moveByDrag(
    const std::vector<QuickActionItem>& items, int from, int to) {
    // With three items the valid positions are 1 to 3. The header at 0 becomes index -1 and a cell
    // after the last action becomes index 3, and both are refused.
    const int fromIndex = from - kFirstCellPosition;
    const int toIndex = to - kFirstCellPosition;
    if (!inRange(items, fromIndex) || !inRange(items, toIndex)) return std::nullopt;
    return moved(items, fromIndex, toIndex);
}

std::optional<std::vector<QuickActionItem>> QuickActionGridModel::moveBefore(
    const std::vector<QuickActionItem>& shown, int index) {
    // Index 0 is in range but has no place before it, so it needs its own test.
    if (index < 1 || !inRange(shown, index)) return std::nullopt;
    return moved(shown, index, index - 1);
}

std::optional<std::vector<QuickActionItem>> QuickActionGridModel::moveAfter(
    const std::vector<QuickActionItem>& shown, int index) {
    // The second test refuses the last entry, which has no place after it.
    if (!inRange(shown, index) || !inRange(shown, index + 1)) return std::nullopt;
    return moved(shown, index, index + 1);
}

std::optional<std::vector<QuickActionItem>> QuickActionGridModel::toggleVisibility(
    const std::vector<QuickActionItem>& shown, int index) {
    if (!inRange(shown, index)) return std::nullopt;
    std::vector<QuickActionItem> copy = shown;
    QuickActionItem& entry = copy[static_cast<std::size_t>(index)];
    const bool visible = !entry.quickAction.visible;
    // The empty string is the fallback enum_to_string returns for a value that has no described
    // enumerator.
    utility::Log::i(std::string("setting: ") + boost::describe::enum_to_string(entry.quickAction.type, "") +
                    " to " + (visible ? "true" : "false"));
    entry.quickAction.visible = visible;
    return copy;
}

}  // namespace tallyvane::views::quick_actions
