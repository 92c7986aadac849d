/*
 * Checks how the grid model selects, orders and toggles tiles by calling its static functions
 * directly, with no view model, server or clock. Most cases pass in a list from sampleItems() and
 * compare what comes back through typesOf(), so the order of types is the main evidence. Two
 * numberings are in play: moveByDrag counts grid positions with the header at 0, while moveBefore,
 * moveAfter and toggleVisibility take list indexes that start at the first tile. A request that
 * cannot be carried out gives a result that tests false. What is shown and how many columns fit
 * are checked from tables of cases.
 */
#include "core/views/quick_actions/QuickActionGridModel.h"

#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyvane::views::quick_actions {
namespace {

using models::QuickActionType;
using T = QuickActionType;
using F = QuickActionFilter;

// The filters are spelled out by each caller, so these tests do not depend on how the application
// assigns filters to a type. The title is derived from the type, so a comparison of whole items
// also covers it.
QuickActionItem tile(T type, std::vector<F> filters, bool visible = true) {
    return {.quickAction = {.type = type, .visible = visible},
            .title = std::string(boost::describe::enum_to_string(type, "")),
            .filters = std::move(filters)};
}

// Keeps list order and includes hidden tiles, so one comparison checks both membership and order.
// Visibility and titles are dropped; a test that cares about them has to compare whole items.
std::vector<T> typesOf(const std::vector<QuickActionItem>& items) {
    std::vector<T> types;
    for (const auto& item : items) types.push_back(item.quickAction.type);
    return types;
}

// Four tiles: two under Table (one hidden), one under Route, one hidden under Kiosk.
std::vector<QuickActionItem> sampleItems() {
    // The list indexes run from 0 (GO_TO_DEFAULT) to 4 (KIOSK), which are grid positions 1 to 5 in
    // a drag. GO_TO_DEFAULT carries F::All alone, so no narrower filter shows it. Changing the
    // order or visibility here changes the expected values throughout these tests.
    return {tile(T::GO_TO_DEFAULT, {F::All}), tile(T::GO_TO_TABLE_TO_TAKE_ORDER, {F::All, F::Table}),
            tile(T::GO_TO_TABLE_WITH_MESSAGE, {F::All, F::Table}, false), tile(T::ROUTE, {F::All, F::Route}),
            tile(T::KIOSK, {F::All, F::Kiosk}, false)};
}

struct ShownCase {
    // Becomes the last part of the generated test name, so it must be unique within the suite and
    // use only characters GoogleTest accepts there.
    const char* name;
    bool editing;
    bool showHidden;
    F filter;
    std::vector<T> shown;
    // Expected to be true outside edit mode when at least one tile under the filter is hidden,
    // whether or not the hidden tiles are currently shown.
    bool hiddenCell;
};

class QuickActionGridModelShownTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(QuickActionGridModelShownTest, ShowsTheTilesOfTheFilterAndTheHiddenCellWhenItHasHiddenOnes) {
    const ShownCase& c = GetParam();
    EXPECT_EQ(typesOf(QuickActionGridModel::shownItems(sampleItems(), c.editing, c.showHidden, c.filter)),
              c.shown);
    // The cell's check takes no showHidden argument: the cell has to stay in place after hidden
    // tiles are revealed.
    EXPECT_EQ(QuickActionGridModel::showsHiddenActionsCell(sampleItems(), c.editing, c.filter), c.hiddenCell);
}

// The Kiosk rows show the rule best. Its one tile is hidden, so nothing but the cell appears at
// first; with showHidden set, KIOSK joins it and the cell remains. Both editing rows expect the
// full list in stored order and no cell, with the Kiosk or Table filter and showHidden either way.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickActionGridModelShownTest,
    ::testing::Values(ShownCase{"AllVisibleOnly",
                                false,
                                false,
                                F::All,
                                {T::GO_TO_DEFAULT, T::GO_TO_TABLE_TO_TAKE_ORDER, T::ROUTE},
                                true},
                      ShownCase{"AllWithHidden",
                                false,
                                true,
                                F::All,
                                {T::GO_TO_DEFAULT, T::GO_TO_TABLE_TO_TAKE_ORDER, T::GO_TO_TABLE_WITH_MESSAGE,
                                 T::ROUTE, T::KIOSK},
                                true},
                      ShownCase{
                          "TableVisibleOnly", false, false, F::Table, {T::GO_TO_TABLE_TO_TAKE_ORDER}, true},
                      ShownCase{"TableWithHidden",
                                false,
                                true,
                                F::Table,
                                {T::GO_TO_TABLE_TO_TAKE_ORDER, T::GO_TO_TABLE_WITH_MESSAGE},
                                true},
                      ShownCase{"RouteHasNoHiddenCell", false, false, F::Route, {T::ROUTE}, false},
                      ShownCase{"KioskAllHiddenShowsOnlyTheHiddenCell", false, false, F::Kiosk, {}, true},
                      ShownCase{"KioskShownAfterTheSwitch", false, true, F::Kiosk, {T::KIOSK}, true},
                      ShownCase{"EmptyFilter", false, false, F::Cleaning, {}, false},
                      ShownCase{"EditingShowsEverythingWhateverTheFilter",
                                true,
                                false,
                                F::Kiosk,
                                {T::GO_TO_DEFAULT, T::GO_TO_TABLE_TO_TAKE_ORDER, T::GO_TO_TABLE_WITH_MESSAGE,
                                 T::ROUTE, T::KIOSK},
                                false},
                      ShownCase{"EditingWithHiddenShown",
                                true,
                                true,
                                F::Table,
                                {T::GO_TO_DEFAULT, T::GO_TO_TABLE_TO_TAKE_ORDER, T::GO_TO_TABLE_WITH_MESSAGE,
                                 T::ROUTE, T::KIOSK},
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuickActionGridModelTest, AnEmptyListShowsNothingButTheHeader) {
    // No tiles means no hidden tiles either, so the cell must not appear just because nothing is
    // visible.
    EXPECT_TRUE(QuickActionGridModel::shownItems({}, false, false, F::All).empty());
    EXPECT_FALSE(QuickActionGridModel::showsHiddenActionsCell({}, false, F::All));
}

struct ColumnCase {
    int width;
    int columns;
};

class QuickActionGridModelColumnsTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(QuickActionGridModelColumnsTest, ColumnsFollowTheWidth) {
    EXPECT_EQ(QuickActionGridModel::columnCount(GetParam().width), GetParam().columns);
}

// The values sit on both sides of each step: 599 gives one column and 600 two, 839 still two and
// 840 three. Width 0 must still give one column, and 2000 shows that the count stays at three.
// Each width names its test, so a width may appear only once.
INSTANTIATE_TEST_SUITE_P(Widths, QuickActionGridModelColumnsTest,
                         ::testing::Values(ColumnCase{0, 1}, ColumnCase{599, 1}, ColumnCase{600, 2},
                                           ColumnCase{839, 2}, ColumnCase{840, 3}, ColumnCase{2000, 3}),
                         [](const auto& info) { return "Width" + std::to_string(info.param.width); });

TEST(QuickActionGridModelTest, ADragCountsTheHeaderAsPositionZero) {
    // The third tile (grid position 3) carried over the first (position 1).
    auto moved = QuickActionGridModel::moveByDrag(sampleItems(), 3, 1);
    // Stops the test here if the move was refused, because the next check dereferences the result.
    ASSERT_TRUE(moved);
    // Positions 3 and 1 are list indexes 2 and 0. The tile is taken out and inserted, and the two
    // it passed shift down one place; a plain swap would have left GO_TO_DEFAULT third.
    EXPECT_EQ(typesOf(*moved), (std::vector<T>{T::GO_TO_TABLE_WITH_MESSAGE, T::GO_TO_DEFAULT,
                                               T::GO_TO_TABLE_TO_TAKE_ORDER, T::ROUTE, T::KIOSK}));
    // Dragging forward, the target is the place where the tile ends up: position 5 is index 4, so
    // it becomes the last of the five and the others close up.
    auto back = QuickActionGridModel::moveByDrag(*moved, 1, 5);
    ASSERT_TRUE(back);
    EXPECT_EQ(typesOf(*back), (std::vector<T>{T::GO_TO_DEFAULT, T::GO_TO_TABLE_TO_TAKE_ORDER, T::ROUTE,
                                              T::KIOSK, T::GO_TO_TABLE_WITH_MESSAGE}));
}

TEST(QuickActionGridModelTest, ADragFromOrOntoTheHeaderOrPastTheEndIsNoMove) {
    // Valid positions for this list are 1 to 5, and both ends of the drag are checked: 0 is
    // refused as source and as target, and 6 lies one past the last tile.
    EXPECT_FALSE(QuickActionGridModel::moveByDrag(sampleItems(), 0, 2));
    EXPECT_FALSE(QuickActionGridModel::moveByDrag(sampleItems(), 2, 0));
    EXPECT_FALSE(QuickActionGridModel::moveByDrag(sampleItems(), 2, 6)) << "the hidden-actions cell";
}

TEST(QuickActionGridModelTest, MoveBeforeAndAfterShiftOnePlace) {
    // Index 2 changes places with index 1. The tile moved is a hidden one, so hidden tiles take up
    // places like visible ones.
    auto before = QuickActionGridModel::moveBefore(sampleItems(), 2);
    ASSERT_TRUE(before);
    EXPECT_EQ(typesOf(*before), (std::vector<T>{T::GO_TO_DEFAULT, T::GO_TO_TABLE_WITH_MESSAGE,
                                                T::GO_TO_TABLE_TO_TAKE_ORDER, T::ROUTE, T::KIOSK}));
    auto after = QuickActionGridModel::moveAfter(sampleItems(), 0);
    ASSERT_TRUE(after);
    EXPECT_EQ(typesOf(*after), (std::vector<T>{T::GO_TO_TABLE_TO_TAKE_ORDER, T::GO_TO_DEFAULT,
                                               T::GO_TO_TABLE_WITH_MESSAGE, T::ROUTE, T::KIOSK}));
}

TEST(QuickActionGridModelTest, MoveBeforeOnTheFirstAndAfterOnTheLastAreNotPerformed) {
    // The refusals cover the first index, the last index (4), one past the end (5) and an empty
    // list, where even index 0 is out of range.
    EXPECT_FALSE(QuickActionGridModel::moveBefore(sampleItems(), 0));
    EXPECT_FALSE(QuickActionGridModel::moveAfter(sampleItems(), 4));
    EXPECT_FALSE(QuickActionGridModel::moveAfter(sampleItems(), 5));
    EXPECT_FALSE(QuickActionGridModel::moveBefore({}, 0));
}

TEST(QuickActionGridModelTest, AToggleChangesOnlyThatEntrysVisibilityAndIsLogged) {
    // Created before the toggles so that it records the messages compared further down.
    testing::RecordingLogSink log;
    const auto items = sampleItems();
    auto toggled = QuickActionGridModel::toggleVisibility(items, 1);
    ASSERT_TRUE(toggled);
    ASSERT_EQ(toggled->size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i == 1) continue;
        // Compares whole items, so an altered title, filter list or visibility in a neighbouring
        // tile would fail too.
        EXPECT_EQ((*toggled)[i], items[i]) << i;
    }
    QuickActionItem expected = items[1];
    expected.quickAction.visible = false;
    EXPECT_EQ((*toggled)[1], expected);

    // Works on the toggled copy, not on the first list: two toggles of the same index must give
    // back exactly the starting items.
    auto shownAgain = QuickActionGridModel::toggleVisibility(*toggled, 1);
    ASSERT_TRUE(shownAgain);
    EXPECT_EQ(*shownAgain, items);
    // The message carries the new value, false when hiding and true when showing again. The whole
    // list is compared, so one extra message would fail the test.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"setting: GO_TO_TABLE_TO_TAKE_ORDER to false",
                                                        "setting: GO_TO_TABLE_TO_TAKE_ORDER to true"}));
    // Index 5 is one past the end and must be refused. It runs after the log comparison, so it has
    // no part in the expected messages.
    EXPECT_FALSE(QuickActionGridModel::toggleVisibility(items, 5));
}

}  // namespace
}  // namespace tallyvane::views::quick_actions
