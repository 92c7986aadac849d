#pragma once
// The rules of the quick-actions grid: which tiles a filter shows, when the hidden-actions cell is added, the
// column count for a width, and the lists a drag, a move action or a visibility toggle hands back. Pure
// functions over tile lists; any thread.

#include "core/views/quick_actions/QuickActionItem.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tallyvane::views::quick_actions {

class QuickActionGridModel {
public:
    // The filter header takes grid position 0; the first action cell is at this position.
    static constexpr int kFirstCellPosition = 1;

    // Editing: every item in order. Otherwise the items filed under `selectedFilter`, the hidden ones only
    // while `showHidden`.
    static std::vector<QuickActionItem> shownItems(const std::vector<QuickActionItem>& items, bool editing,
                                                   bool showHidden, QuickActionFilter selectedFilter);

    // The cell that shows or hides the hidden actions follows the action cells outside edit mode while at
    // least one item of the whole list under `selectedFilter` is hidden.
    static bool showsHiddenActionsCell(const std::vector<QuickActionItem>& items, bool editing,
                                       QuickActionFilter selectedFilter);

    // 1 below 600 dp, 2 up to 839 dp, 3 from 840 dp.
    static int columnCount(int widthDp);

    // A drag carried the cell at grid position `from` over the one at `to`: the items with that entry moved
    // to the other's place. None when either position is not an action cell.
    static std::optional<std::vector<QuickActionItem>> moveByDrag(const std::vector<QuickActionItem>& items,
                                                                  int from, int to);
    // The accessibility moves: the entry at `index` one place earlier or later; none (not performed) on the
    // first or the last entry.
    static std::optional<std::vector<QuickActionItem>> moveBefore(const std::vector<QuickActionItem>& shown,
                                                                  int index);
    static std::optional<std::vector<QuickActionItem>> moveAfter(const std::vector<QuickActionItem>& shown,
                                                                 int index);
    // The list with only the entry at `index` shown or hidden the other way; logged. None out of range.
    static std::optional<std::vector<QuickActionItem>> toggleVisibility(
        const std::vector<QuickActionItem>& shown, int index);
};

}  // namespace tallyvane::views::quick_actions
