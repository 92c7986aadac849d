/*
 * Checks how lists of quick actions are cleaned up and turned into tiles. The merge and tidy tests
 * settle order, duplicates and unknown types in plain QuickAction lists. The mapping tests then
 * feed such lists to mapToQuickActionItems and look at each tile's icon, title, filters, colour
 * and enabled flag. Colours are checked twice, once through whole tiles and once on a bare
 * QuickActionItem, because a tile without an explicit colour derives it from its filters. Titles
 * come from a test string table, so an expected "<kiosk>" involves no translation.
 */
#include "core/views/quick_actions/QuickActionCatalogue.h"
#include "core/views/quick_actions/QuickActionItem.h"
#include "tests/models/TestStringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyvane::views::quick_actions {
namespace {

using models::QuickAction;
using models::QuickActionType;
using T = QuickActionType;
using F = QuickActionFilter;

QuickAction shown(T type) {
    return {.type = type, .visible = true};
}
QuickAction hidden(T type) {
    return {.type = type, .visible = false};
}

// Every default entry but the given types, in default order.
std::vector<QuickAction> defaultsWithout(std::vector<T> left) {
    std::vector<QuickAction> rest;
    // Reading the real default list instead of a copy keeps the expected result in step when an
    // entry is added or moved there.
    for (const auto& action : models::defaultQuickActions())
        if (std::find(left.begin(), left.end(), action.type) == left.end()) rest.push_back(action);
    return rest;
}

// `a` is taken by value, so the append works on a private copy and calls can be nested, as the
// default-list case below does.
std::vector<QuickAction> joined(std::vector<QuickAction> a, const std::vector<QuickAction>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Rows fill these members by position, so their order matters. `name` becomes part of the test's
// name, so it has to be unique within the suite and made of letters, digits and underscores.
struct MergeCase {
    const char* name;
    std::vector<QuickAction> saved;
    std::vector<QuickAction> defaults;
    std::vector<QuickAction> expected;
};

class MergeQuickActionsTest : public ::testing::TestWithParam<MergeCase> {};

// Worked through for the first case: the saved list holds a hidden ROUTE and a shown KIOSK, and
// the defaults hold GO_TO_DEFAULT and ROUTE. ROUTE is already saved, so only GO_TO_DEFAULT is
// added. Moving visible entries to the front then gives KIOSK, GO_TO_DEFAULT, and last the hidden
// ROUTE.
TEST_P(MergeQuickActionsTest, SavedEntriesFirstThenMissingDefaultsVisibleFirst) {
    EXPECT_EQ(mergeQuickActions(GetParam().saved, GetParam().defaults), GetParam().expected);
}

// Two rows fix the order of steps. A hidden KIOSK followed by a shown one must leave the shown
// one, so within the saved list visibility is ranked before repeats are dropped. A saved hidden
// ROUTE must still beat a visible default ROUTE, so defaults of saved types have to go before the
// two lists are ranked together. The row with the app's default list also relies on the remaining
// defaults being visible: a hidden one would belong after ROUTE, not before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeQuickActionsTest,
    ::testing::Values(
        MergeCase{"SavedRouteHiddenWinsOverTheDefault",
                  {hidden(T::ROUTE), shown(T::KIOSK)},
                  {shown(T::GO_TO_DEFAULT), shown(T::ROUTE)},
                  {shown(T::KIOSK), shown(T::GO_TO_DEFAULT), hidden(T::ROUTE)}},
        MergeCase{
            "WithTheAppsDefaultList",
            {hidden(T::ROUTE), shown(T::KIOSK)},
            models::defaultQuickActions(),
            joined(joined({shown(T::KIOSK)}, defaultsWithout({T::ROUTE, T::KIOSK})), {hidden(T::ROUTE)})},
        MergeCase{"DuplicateKeepsTheFirst",
                  {shown(T::KIOSK), shown(T::ROUTE), shown(T::KIOSK)},
                  {shown(T::KIOSK)},
                  {shown(T::KIOSK), shown(T::ROUTE)}},
        MergeCase{
            "DuplicateKeepsTheVisibleOneFirst", {hidden(T::KIOSK), shown(T::KIOSK)}, {}, {shown(T::KIOSK)}},
        MergeCase{"UnknownNeverStays",
                  {shown(T::UNKNOWN), hidden(T::UNKNOWN), shown(T::ROUTE)},
                  {shown(T::UNKNOWN), shown(T::KIOSK)},
                  {shown(T::ROUTE), shown(T::KIOSK)}},
        MergeCase{"TypeMissingFromTheSavedListIsAppended",
                  {shown(T::ROUTE)},
                  {shown(T::GO_TO_DEFAULT), shown(T::ROUTE), shown(T::KIOSK)},
                  {shown(T::ROUTE), shown(T::GO_TO_DEFAULT), shown(T::KIOSK)}},
        MergeCase{"NothingSavedGivesTheDefaults",
                  {},
                  models::defaultQuickActions(),
                  models::defaultQuickActions()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TidyQuickActionsTest, VisibleFirstThenHiddenEachInItsOrder) {
    // ROUTE comes in both hidden and shown, and the shown one survives although it stands later.
    // UNKNOWN is dropped even though it is visible, so five entries become three.
    EXPECT_EQ(tidyQuickActions({hidden(T::ROUTE), shown(T::KIOSK), hidden(T::GO_TO_DEFAULT), shown(T::ROUTE),
                                shown(T::UNKNOWN)}),
              (std::vector<QuickAction>{shown(T::KIOSK), shown(T::ROUTE), hidden(T::GO_TO_DEFAULT)}));
}

struct CatalogueCase {
    const char* name;
    T type;
    // Each row sets either `icon` or `drawable` and leaves the other empty; the cleaning location
    // is the one that uses a drawable.
    std::optional<std::string> icon;
    std::optional<std::string> drawable;
    std::string title;
    std::vector<F> filters;
    std::uint32_t color;
};

class CatalogueTest : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(CatalogueTest, TileOfEachType) {
    const auto& c = GetParam();
    tallyvane::testing::TestStringTable strings;
    // The entry is hidden on purpose: it must still yield an enabled tile, which shows that
    // visibility is carried along in quickAction and neither filters the list nor disables the
    // tile.
    const auto tiles = mapToQuickActionItems({hidden(c.type)}, true, strings);
    // An ASSERT, not an EXPECT, because front() on an empty vector is undefined behaviour.
    ASSERT_EQ(tiles.size(), 1U);
    const auto& tile = tiles.front();
    EXPECT_EQ(tile.quickAction, hidden(c.type));
    EXPECT_EQ(tile.icon, c.icon);
    EXPECT_EQ(tile.vectorResourceId, c.drawable);
    EXPECT_EQ(tile.title, c.title);
    EXPECT_EQ(tile.filters, c.filters);
    EXPECT_EQ(tile.backgroundColor, c.color);
    EXPECT_TRUE(tile.enabled);
}

// The colour in each row follows from the first filter after All, so both entrance rows share one
// value and the four table rows another. Rows with All alone get 0xFF4099FF. A new type needs its
// row here, with a colour that agrees with its filters.
INSTANTIATE_TEST_SUITE_P(
    Types, CatalogueTest,
    ::testing::Values(
        CatalogueCase{"GoToDefault",
                      T::GO_TO_DEFAULT,
                      "Rounded.Home",
                      {},
                      "<go_to_default_location>",
                      {F::All},
                      0xFF4099FF},
        CatalogueCase{"EntranceAndStandby",
                      T::GO_TO_ENTRANCE_AND_STANDBY,
                      "Filled.DoorSliding",
                      {},
                      "<go_to_entrance_and_standby>",
                      {F::All, F::Entrance},
                      0xFFC04F15},
        CatalogueCase{"EntranceToSeat",
                      T::GO_TO_ENTRANCE_TO_SEAT_CUSTOMER,
                      "Filled.DoorSliding",
                      {},
                      "<go_to_entrance_to_seat_customer>",
                      {F::All, F::Entrance},
                      0xFFC04F15},
        CatalogueCase{"ShowSeat",
                      T::SHOW_CUSTOMER_SEAT,
                      "Filled.TableBar",
                      {},
                      "<show_customer_to_their_table>",
                      {F::All, F::Table},
                      0xFFFF2D03},
        CatalogueCase{"TakeOrder",
                      T::GO_TO_TABLE_TO_TAKE_ORDER,
                      "Filled.EditNote",
                      {},
                      "<go_to_table_to_take_order>",
                      {F::All, F::Table},
                      0xFFFF2D03},
        CatalogueCase{"CheckCustomer",
                      T::GO_TO_TABLE_TO_CHECK_CUSTOMER,
                      "Rounded.RecordVoiceOver",
                      {},
                      "<go_to_table_to_check_on_customer>",
                      {F::All, F::Table},
                      0xFFFF2D03},
        CatalogueCase{"Message",
                      T::GO_TO_TABLE_WITH_MESSAGE,
                      "Filled.Mail",
                      {},
                      "<help_customer_at_table>",
                      {F::All, F::Table},
                      0xFFFF2D03},
        CatalogueCase{"Deliver",
                      T::GO_TO_LOCATION_TO_DELIVER,
                      "Filled.ShoppingCartCheckout",
                      {},
                      "<deliver_to_location_only>",
                      {F::All, F::Delivery},
                      0xFFFF9C62},
        CatalogueCase{"PickupAndDeliver",
                      T::PICKUP_AND_DELIVER,
                      "Filled.AddShoppingCart",
                      {},
                      "<pickup_and_deliver_to_table>",
                      {F::All, F::Delivery},
                      0xFFFF9C62},
        CatalogueCase{"Cleanup",
                      T::GO_TO_LOCATION_TO_CLEANUP,
                      "Outlined.LocalCafe",
                      {},
                      "<go_to_location_to_pickup_dishes>",
                      {F::All, F::Cleaning},
                      0xFF00D21C},
        CatalogueCase{"CleaningLocation",
                      T::GO_TO_CLEANING_LOCATION,
                      {},
                      "faucet_24px",
                      "<go_to_cleaning_location>",
                      {F::All, F::Cleaning},
                      0xFF00D21C},
        CatalogueCase{"LocationAndStandby",
                      T::GO_TO_LOCATION_AND_STANDBY,
                      "Filled.LocationOn",
                      {},
                      "<go_to_location_and_standby>",
                      {F::All},
                      0xFF4099FF},
        CatalogueCase{"Route", T::ROUTE, "Filled.Route", {}, "<route>", {F::All, F::Route}, 0xFF9340FF},
        CatalogueCase{
            "Kiosk", T::KIOSK, "Filled.ContactSupport", {}, "<kiosk>", {F::All, F::Kiosk}, 0xFF7F1919}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogueGatingTest, OnlyTheSeatTileFollowsTheEntrance) {
    tallyvane::testing::TestStringTable strings;
    // With the flag false the seat tile is disabled but not removed, so both tiles come back. The
    // standby tile stays enabled although it belongs to the Entrance filter too, so gating goes by
    // type and not by filter.
    const auto tiles = mapToQuickActionItems(
        {shown(T::GO_TO_ENTRANCE_TO_SEAT_CUSTOMER), shown(T::GO_TO_ENTRANCE_AND_STANDBY)}, false, strings);
    ASSERT_EQ(tiles.size(), 2U);
    EXPECT_FALSE(tiles[0].enabled);
    EXPECT_TRUE(tiles[1].enabled);
}

TEST(CatalogueMappingTest, KeepsOrderHiddenEntriesAndDuplicatesButNoUnknown) {
    tallyvane::testing::TestStringTable strings;
    // Unlike merging, mapping does not drop repeats or reorder: four entries go in, UNKNOWN falls
    // out, and both KIOSK tiles remain around the hidden ROUTE.
    const auto tiles = mapToQuickActionItems(
        {shown(T::UNKNOWN), shown(T::KIOSK), hidden(T::ROUTE), shown(T::KIOSK)}, true, strings);
    ASSERT_EQ(tiles.size(), 3U);
    EXPECT_EQ(tiles[0].quickAction, shown(T::KIOSK));
    EXPECT_EQ(tiles[1].quickAction, hidden(T::ROUTE));
    EXPECT_EQ(tiles[2], tiles[0]);
    EXPECT_TRUE(mapToQuickActionItems({shown(T::UNKNOWN)}, true, strings).empty());
}

TEST(CatalogueMappingTest, AFailingTitleLookupFailsTheWholeList) {
    tallyvane::testing::FailingStringTable strings;
    // The exception passes through to the caller, so there is no partial list and no tile with an
    // empty title.
    EXPECT_THROW(mapToQuickActionItems({shown(T::KIOSK)}, true, strings), std::runtime_error);
}

struct ColorCase {
    const char* name;
    std::vector<F> filters;
    std::uint32_t expected;
};

class TileColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(TileColorTest, FirstFilterOtherThanAllElseSkyBlue) {
    // backgroundColor is left out, so its default initialiser computes it. Aggregate members are
    // initialised in declaration order, which is why `filters` has to stay declared before the
    // colour that reads it.
    QuickActionItem item{.quickAction = shown(T::KIOSK), .title = "t", .filters = GetParam().filters};
    EXPECT_EQ(item.backgroundColor, GetParam().expected);
}

// All is skipped wherever a second filter follows it, and of several others the first wins: Kiosk
// then Table gives the kiosk colour 0xFF7F1919. A list with All alone and an empty list both end
// at the fallback 0xFF4099FF.
INSTANTIATE_TEST_SUITE_P(Cases, TileColorTest,
                         ::testing::Values(ColorCase{"AllOnly", {F::All}, 0xFF4099FF},
                                           ColorCase{"AllThenKiosk", {F::All, F::Kiosk}, 0xFF7F1919},
                                           ColorCase{"KioskThenTable", {F::Kiosk, F::Table}, 0xFF7F1919},
                                           ColorCase{"None", {}, 0xFF4099FF}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TileColorTest, AnExplicitColorWins) {
    // Naming the colour replaces the default initialiser, so the Kiosk filter has no say here.
    QuickActionItem item{.quickAction = shown(T::KIOSK),
                         .title = "t",
                         .filters = {F::All, F::Kiosk},
                         .backgroundColor = 0xFF000001};
    EXPECT_EQ(item.backgroundColor, 0xFF000001U);
}

TEST(QuickActionFilterTest, ColoursAndLabelsInDeclarationOrder) {
    tallyvane::testing::TestStringTable strings;
    std::vector<std::uint32_t> colors;
    std::vector<std::string> labels;
    // The results are compared by position, so moving a filter within kQuickActionFilters fails
    // the test even when its colour and label are unchanged.
    for (F filter : kQuickActionFilters) {
        colors.push_back(color(filter));
        labels.push_back(getLabel(filter, strings));
    }
    // The first value, 0xFF4047FF, is the colour of the All filter itself. It differs from the
    // 0xFF4099FF that a tile filed under All alone receives, so the two must not be merged into
    // one constant.
    EXPECT_EQ(colors, (std::vector<std::uint32_t>{0xFF4047FF, 0xFFFF2D03, 0xFFC04F15, 0xFFFF9C62, 0xFF00D21C,
                                                  0xFF9340FF, 0xFF7F1919}));
    EXPECT_EQ(labels, (std::vector<std::string>{"<all>", "<table>", "<entrance>", "<delivery>", "<cleaning>",
                                                "<route>", "<kiosk>"}));
}

}  // namespace
}  // namespace tallyvane::views::quick_actions
