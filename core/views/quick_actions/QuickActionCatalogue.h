#pragma once
// The catalogue of quick actions: for each kind of action its tile (picture, title key, filters), the intent
// a tap sets and the step it starts; how the stored arrangement and the defaults make the list behind the
// tiles; and the tiles of such a list. Pure functions over immutable tables; safe from any thread the string
// table allows.

#include "core/models/ActionIntent.h"
#include "core/models/QuickAction.h"
#include "core/models/QuickActionType.h"
#include "core/resources/IStringTable.h"
#include "core/resources/Resource.h"
#include "core/views/quick_actions/QuickActionFilter.h"
#include "core/views/quick_actions/QuickActionItem.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tallyvane::views::quick_actions {

// The step a tap on a tile starts, after the task inputs of an earlier action are discarded.
enum class TileStep {
    GoToDefaultLocation,
    GoToEntranceToGreetCustomer,
    GoToEntranceToSeatCustomer,
    GoToCleaningLocation,
    ShowLocation,
    ShowManualInput,
    ShowRoute,
    GoToCreatePickupView,
};

struct CatalogueRow {
    models::QuickActionType type;
    std::optional<std::string_view> icon;
    std::optional<std::string_view> drawable;
    const resources::StringResource* title;
    std::vector<QuickActionFilter> filters;
    // Set by the tap before the step runs; none where the step sets its own.
    std::optional<models::ActionIntent> intent;
    TileStep step;
    // Only the seat-customer tile depends on the venue having an entrance.
    bool needsEntrance = false;
};

// The row of `type`; none for UNKNOWN, which never becomes a tile.
const CatalogueRow* catalogueRow(models::QuickActionType type);

// The visible entries first, then the hidden ones, each group in its order; only the first entry of each
// type; no UNKNOWN entry.
std::vector<models::QuickAction> tidyQuickActions(const std::vector<models::QuickAction>& actions);

// The list behind the tiles: the saved entries in their order, then the defaults whose type no saved entry
// has, tidied as above.
std::vector<models::QuickAction> mergeQuickActions(const std::vector<models::QuickAction>& saved,
                                                   const std::vector<models::QuickAction>& defaults);

// One tile per entry other than UNKNOWN, in input order; hidden entries and duplicates are kept. Throws when
// a title cannot be read.
std::vector<QuickActionItem> mapToQuickActionItems(const std::vector<models::QuickAction>& quickActions,
                                                   bool canGoToEntrance,
                                                   const resources::IStringTable& strings);

}  // namespace tallyvane::views::quick_actions
