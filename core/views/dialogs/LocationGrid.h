#pragma once
// The location picker's grid: how many columns a width holds, the locations cut into rows (a short last row
// padded with empty cells so its buttons keep their width), and which cells are marked. A value; built
// again for each width.

#include "core/models/Location.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tallyvane::views::dialogs {

struct LocationCell {
    // Absent for a filler cell of a short last row.
    std::optional<models::Location> location;
    bool highlight = false;

    bool operator==(const LocationCell&) const = default;
};

class LocationGrid {
public:
    // `widthDp` is the width the grid is laid out in (the window's on a desktop).
    LocationGrid(const std::vector<models::Location>& locations,
                 const std::vector<models::Location>& highlightLocations, std::int32_t widthDp);

    // 1 below 400 dp, 2 up to 839 dp, 3 from 840 dp.
    static std::int32_t columnCount(std::int32_t widthDp);

    std::int32_t columns() const { return m_columns; }
    const std::vector<std::vector<LocationCell>>& rows() const { return m_rows; }

private:
    std::int32_t m_columns;
    std::vector<std::vector<LocationCell>> m_rows;
};

}  // namespace tallyvane::views::dialogs
