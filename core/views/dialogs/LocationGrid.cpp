/*
 * Cuts a flat location list into rows of equal length for the column count its width allows,
 * marking the highlighted places on the way. Seven locations at 840 dp give three rows, the last
 * with one location and two fillers.
 */
#include "core/views/dialogs/LocationGrid.h"

#include <algorithm>

namespace tallyvane::views::dialogs {

LocationGrid::LocationGrid(const std::vector<models::Location>& locations,
                           const std::vector<models::Location>& highlightLocations, std::int32_t widthDp)
    : m_columns(columnCount(widthDp)) {
    // Also the loop's step, so columnCount must never return 0, or the loop would not advance.
    const auto columns = static_cast<std::size_t>(m_columns);
    for (std::size_t start = 0; start < locations.size(); start += columns) {
        std::vector<LocationCell> row;
        row.reserve(columns);
        for (std::size_t i = start; i < std::min(start + columns, locations.size()); ++i) {
            // Marked by name alone: the same place may come with another type or button list.
            const bool highlight =
                std::any_of(highlightLocations.begin(), highlightLocations.end(),
                            [&](const models::Location& marked) { return marked.name == locations[i].name; });
            row.push_back({locations[i], highlight});
        }
        // The added cells are default-built: no location, no highlight.
        row.resize(columns);
        m_rows.push_back(std::move(row));
    }
}

std::int32_t LocationGrid::columnCount(std::int32_t widthDp) {
    if (widthDp < 400) return 1;
    if (widthDp < 840) return 2;
    return 3;
}

}  // namespace tallyvane::views::dialogs
