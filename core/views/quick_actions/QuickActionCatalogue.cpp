/*
 * Turns quick-action entries into the tiles of the grid by way of one fixed table keyed by action
 * type. mergeQuickActions joins the saved entries with the defaults and passes the result through
 * tidyQuickActions, which settles order and duplicates. mapToQuickActionItems then looks up the
 * row of each entry and combines it with the title text and the entrance flag. The mapping neither
 * sorts nor drops duplicates, so a list that needs this has to be tidied first.
 */
#include "core/views/quick_actions/QuickActionCatalogue.h"

#include "core/resources/Res.h"

#include <algorithm>
#include <set>
#include <string>

namespace tallyvane::views::quick_actions {

namespace keys = resources::Res::string;
using models::ActionIntent;
using models::QuickAction;
using models::QuickActionType;
using F = QuickActionFilter;

namespace {

// The table is built on the first call and lives until the program ends, so row pointers handed
// out by catalogueRow stay valid. Row order has no effect on tile order, which follows the entry
// list. Each row names either an icon or a drawable, not both, and lists F::All so that its tile
// also appears under that filter. Seven rows share the ShowLocation step, and their intent is what
// tells them apart.
const std::vector<CatalogueRow>& catalogue() {
    static const std::vector<CatalogueRow> rows{
        {QuickActionType::GO_TO_DEFAULT,
         "Rounded.Home",
         std::nullopt,
         &keys::go_to_default_location,
         {F::All},
         std::nullopt,
         TileStep::GoToDefaultLocation},
        {QuickActionType::GO_TO_ENTRANCE_AND_STANDBY,
         "Filled.DoorSliding",
         std::nullopt,
         &keys::go_to_entrance_and_standby,
         {F::All, F::Entrance},
         std::nullopt,
         TileStep::GoToEntranceToGreetCustomer},
        {QuickActionType::GO_TO_ENTRANCE_TO_SEAT_CUSTOMER,
         "Filled.DoorSliding",
         std::nullopt,
         &keys::go_to_entrance_to_seat_customer,
         {F::All, F::Entrance},
         std::nullopt,
         TileStep::GoToEntranceToSeatCustomer,
         true},
        {QuickActionType::SHOW_CUSTOMER_SEAT,
         "Filled.TableBar",
         std::nullopt,
         &keys::show_customer_to_their_table,
         {F::All, F::Table},
         ActionIntent::SEAT_CUSTOMER,
         TileStep::ShowLocation},
        {QuickActionType::GO_TO_TABLE_TO_TAKE_ORDER,
         "Filled.EditNote",
         std::nullopt,
         &keys::go_to_table_to_take_order,
         {F::All, F::Table},
         ActionIntent::TAKE_ORDER,
         TileStep::ShowLocation},
        {QuickActionType::GO_TO_TABLE_TO_CHECK_CUSTOMER,
         "Rounded.RecordVoiceOver",
         std::nullopt,
         &keys::go_to_table_to_check_on_customer,
         {F::All, F::Table},
         ActionIntent::CHECK_ON_CUSTOMER,
         TileStep::ShowLocation},
        {QuickActionType::GO_TO_TABLE_WITH_MESSAGE,
         "Filled.Mail",
         std::nullopt,
         &keys::help_customer_at_table,
         {F::All, F::Table},
         ActionIntent::MESSAGE_FROM_STAFF,
         TileStep::ShowManualInput},
        {QuickActionType::GO_TO_LOCATION_TO_DELIVER,
         "Filled.ShoppingCartCheckout",
         std::nullopt,
         &keys::deliver_to_location_only,
         {F::All, F::Delivery},
         ActionIntent::DELIVER,
         TileStep::ShowLocation},
        {QuickActionType::PICKUP_AND_DELIVER,
         "Filled.AddShoppingCart",
         std::nullopt,
         &keys::pickup_and_deliver_to_table,
         {F::All, F::Delivery},
         std::nullopt,
         TileStep::GoToCreatePickupView},
        {QuickActionType::GO_TO_LOCATION_TO_CLEANUP,
         "Outlined.LocalCafe",
         std::nullopt,
         &keys::go_to_location_to_pickup_dishes,
         {F::All, F::Cleaning},
         ActionIntent::CLEANUP,
         TileStep::ShowLocation},
        {QuickActionType::GO_TO_CLEANING_LOCATION,
         std::nullopt,
         "faucet_24px",
         &keys::go_to_cleaning_location,
         {F::All, F::Cleaning},
         std::nullopt,
         TileStep::GoToCleaningLocation},
        {QuickActionType::GO_TO_LOCATION_AND_STANDBY,
         "Filled.LocationOn",
         std::nullopt,
         &keys::go_to_location_and_standby,
         {F::All},
         ActionIntent::STANDBY,
         TileStep::ShowLocation},
        {QuickActionType::ROUTE,
         "Filled.Route",
         std::nullopt,
         &keys::route,
         {F::All, F::Route},
         ActionIntent::ROUTE,
         TileStep::ShowRoute},
        {QuickActionType::KIOSK,
         "Filled.ContactSupport",
         std::nullopt,
         &keys::kiosk,
         {F::All, F::Kiosk},
         ActionIntent::KIOSK,
         TileStep::ShowLocation},
    };
    return rows;
}

// Copies the view into a string the tile owns and keeps an absent picture absent rather than
// turning it into an empty name.
std::optional<std::string> textOf(const std::optional<std::string_view>& text) {
    return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

}  // namespace

// A linear search that returns the address of the row inside the static table, not of a copy.
// Callers have to test for null, since a type without a row gives nullptr.
const CatalogueRow* catalogueRow(QuickActionType type) {
    const auto& rows = catalogue();
    auto found =
        std::find_if(rows.begin(), rows.end(), [type](const CatalogueRow& row) { return row.type == type; });
    return found == rows.end() ? nullptr : &*found;
}

std::vector<QuickAction> tidyQuickActions(const std::vector<QuickAction>& actions) {
    std::vector<QuickAction> ordered;
    // Two filtered passes keep the input order inside each group. Grouping has to come before the
    // duplicate check, so that a visible entry wins over an earlier hidden one of the same type:
    // hidden ROUTE, visible KIOSK, visible ROUTE is ordered as KIOSK, visible ROUTE, hidden ROUTE,
    // and ends as KIOSK, visible ROUTE.
    std::copy_if(actions.begin(), actions.end(), std::back_inserter(ordered),
                 [](const QuickAction& a) { return a.visible; });
    std::copy_if(actions.begin(), actions.end(), std::back_inserter(ordered),
                 [](const QuickAction& a) { return !a.visible; });
    std::vector<QuickAction> tidy;
    std::set<QuickActionType> seen;
    for (const QuickAction& action : ordered) {
        // The second member of the insert result is false when the type was already in the set, so
        // later entries of that type are dropped.
        if (!seen.insert(action.type).second) continue;
        if (action.type != QuickActionType::UNKNOWN) tidy.push_back(action);
    }
    return tidy;
}

std::vector<QuickAction> mergeQuickActions(const std::vector<QuickAction>& saved,
                                           const std::vector<QuickAction>& defaults) {
    // Saved entries go in first so that they come before the added defaults within each visibility
    // group.
    std::vector<QuickAction> all = saved;
    for (const QuickAction& fallback : defaults) {
        // Only the type is compared, so a saved hidden entry keeps its visible default out. With
        // KIOSK saved as hidden and the defaults ROUTE and KIOSK both visible, only ROUTE is
        // added, and tidying gives ROUTE, then hidden KIOSK.
        const bool savedAlready = std::any_of(saved.begin(), saved.end(), [&fallback](const QuickAction& s) {
            return s.type == fallback.type;
        });
        if (!savedAlready) all.push_back(fallback);
    }
    return tidyQuickActions(all);
}

std::vector<QuickActionItem> mapToQuickActionItems(const std::vector<QuickAction>& quickActions,
                                                   bool canGoToEntrance,
                                                   const resources::IStringTable& strings) {
    std::vector<QuickActionItem> tiles;
    for (const QuickAction& action : quickActions) {
        const CatalogueRow* row = catalogueRow(action.type);
        // An entry without a row is skipped, so the result can be shorter than the input and a
        // tile's index need not be its entry's index.
        if (!row) continue;
        // A tile that needs the entrance is still added when there is none, only disabled. The
        // entry is copied whole, so its visible flag travels with the tile for the grid to filter
        // on.
        tiles.push_back(QuickActionItem{.quickAction = action,
                                        .icon = textOf(row->icon),
                                        .vectorResourceId = textOf(row->drawable),
                                        .title = strings.getString(*row->title),
                                        .enabled = !row->needsEntrance || canGoToEntrance,
                                        .filters = row->filters});
    }
    return tiles;
}

}  // namespace tallyvane::views::quick_actions
