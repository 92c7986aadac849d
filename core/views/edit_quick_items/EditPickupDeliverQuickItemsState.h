#pragma once
// Everything the quick-items editor shows: the items in display order, their count, and the saving, error
// and delete dialogs. A value; safe from any thread.

#include "core/views/edit_quick_items/QuickItemField.h"

#include <boost/describe/class.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::views::edit_quick_items {

struct EditPickupDeliverQuickItemsState {
    std::vector<QuickItemField> pickupDeliverQuickItems;
    std::int32_t itemCount = 0;
    bool showSavingAlert = false;
    std::optional<std::string> errorAlert;
    bool showDeleteAlert = false;
    // The position the delete confirmation applies to; -1: none.
    std::int32_t itemToDelete = -1;

    static constexpr std::string_view kSerialName = "EditPickupDeliverQuickItemsState";

    bool operator==(const EditPickupDeliverQuickItemsState&) const = default;
};
BOOST_DESCRIBE_STRUCT(EditPickupDeliverQuickItemsState, (),
                      (pickupDeliverQuickItems, itemCount, showSavingAlert, errorAlert, showDeleteAlert,
                       itemToDelete))

}  // namespace tallyvane::views::edit_quick_items
