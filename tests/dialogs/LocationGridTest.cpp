/*
 * Checks how LocationGrid arranges a list of locations in rows for a given width, and which cells
 * it highlights. A parameterized suite pins the widths at which the column count changes; the
 * other tests build a grid from sample or hand-written locations and read its rows back. Their
 * widths pick the column count: 300 gives one, 600 two and 900 three. The tests share no state.
 */
#include "core/views/dialogs/LocationGrid.h"

#include "core/models/sample/SampleData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyvane::views::dialogs {
namespace {

using models::Location;
using models::LocationType;

struct ColumnCase {
    std::int32_t width;
    std::int32_t columns;
};

class LocationGridColumnsTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(LocationGridColumnsTest, WidthGivesColumns) {
    EXPECT_EQ(LocationGrid::columnCount(GetParam().width), GetParam().columns);
    // The static calculation and a built grid have to agree, so a grid that worked out its columns
    // in another way would fail here.
    EXPECT_EQ(LocationGrid(models::sample::getFakeLocations(3, 0), {}, GetParam().width).columns(),
              GetParam().columns);
}

// The pairs 399/400 and 839/840 sit on both sides of each step, so moving a limit by one breaks a
// case. Width 0 still gives one column.
INSTANTIATE_TEST_SUITE_P(LocationGrid, LocationGridColumnsTest,
                         ::testing::Values(ColumnCase{0, 1}, ColumnCase{399, 1}, ColumnCase{400, 2},
                                           ColumnCase{839, 2}, ColumnCase{840, 3}, ColumnCase{2000, 3}),
                         [](const ::testing::TestParamInfo<ColumnCase>& info) {
                             // The width becomes part of the test's name, and names must be unique
                             // within the suite, so a width can be listed only once.
                             return "Width" + std::to_string(info.param.width);
                         });

// Turns the grid into names by row, with "-" for a cell that has no location, so one comparison
// covers order, row breaks and fillers.
std::vector<std::vector<std::string>> names(const LocationGrid& grid) {
    std::vector<std::vector<std::string>> result;
    for (const auto& row : grid.rows()) {
        result.emplace_back();
        for (const auto& cell : row) result.back().push_back(cell.location ? cell.location->name : "-");
    }
    return result;
}

TEST(LocationGridTest, FiveInTwoColumnsEndWithAFiller) {
    const auto locations = models::sample::getFakeLocations(2, 1);
    const LocationGrid grid(locations, {}, 600);
    // Five locations in two columns need three rows, and the sixth cell is the filler.
    EXPECT_EQ(names(grid), (std::vector<std::vector<std::string>>{
                               {"Table 1", "Table 2"}, {"Entrance", "FrontDesk"}, {"Other 1", "-"}}));
    EXPECT_FALSE(grid.rows().back().back().highlight);
}

TEST(LocationGridTest, KeepsTheCallersOrder) {
    const std::vector<Location> locations{
        {"Zeta", LocationType::OTHER}, {"Alpha", LocationType::TABLE}, {"Mid", LocationType::ENTRANCE}};
    // Three columns put all three in one row. Sorting by name would give Alpha, Mid, Zeta instead.
    EXPECT_EQ(names(LocationGrid(locations, {}, 900)),
              (std::vector<std::vector<std::string>>{{"Zeta", "Alpha", "Mid"}}));
}

TEST(LocationGridTest, FullRowsNeedNoFiller) {
    // Four tables plus the entrance and the front desk make six, which is exactly two rows of
    // three.
    const LocationGrid grid(models::sample::getFakeLocations(4, 0), {}, 900);
    ASSERT_EQ(grid.rows().size(), 2u);
    for (const auto& row : grid.rows()) {
        ASSERT_EQ(row.size(), 3u);
        for (const auto& cell : row) EXPECT_TRUE(cell.location.has_value());
    }
}

TEST(LocationGridTest, NoLocationsNoRows) {
    // A highlight that matches no location adds no row of its own.
    EXPECT_TRUE(LocationGrid({}, {{"Table 1", LocationType::TABLE}}, 900).rows().empty());
}

TEST(LocationGridTest, HighlightsByNameWhateverTheType) {
    const std::vector<Location> locations{{"Table 1", LocationType::TABLE, "A1"},
                                          {"Bar", LocationType::OTHER},
                                          {"Table 1", LocationType::ENTRANCE},
                                          {"Table 2", LocationType::TABLE}};
    // Shares only the name with the two "Table 1" entries: its type and its third field differ
    // from both.
    const std::vector<Location> highlight{{"Table 1", LocationType::CHARGE, "Z9"}};
    // One column at this width, so the front cell of each row is the whole row and `marked`
    // follows the order of `locations`.
    const LocationGrid grid(locations, highlight, 300);
    std::vector<bool> marked;
    for (const auto& row : grid.rows()) marked.push_back(row.front().highlight);
    EXPECT_EQ(marked, (std::vector<bool>{true, false, true, false}));
}

TEST(LocationGridTest, EmptyHighlightMarksNothing) {
    const LocationGrid grid(models::sample::getFakeLocations(5, 5), {}, 900);
    for (const auto& row : grid.rows())
        for (const auto& cell : row) EXPECT_FALSE(cell.highlight);
}

}  // namespace
}  // namespace tallyvane::views::dialogs
