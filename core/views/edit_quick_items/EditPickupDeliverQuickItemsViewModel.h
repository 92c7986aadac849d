#pragma once
// The view model of the quick-items editor: loads the saved pickup-and-delivery quick items once, takes every
// add, edit, move and delete of the screen, checks the items for blank texts and stores them in the user
// settings. Lives on the main executor; the checks look their texts up on the I/O executor and apply what
// they found back on the main executor.

#include "core/app/AppState.h"
#include "core/platform/ReorderHapticFeedback.h"
#include "core/resources/IStringTable.h"
#include "core/services/IUtilityService.h"
#include "core/utility/Awaitable.h"
#include "core/utility/EventStream.h"
#include "core/utility/MainExecutor.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "core/views/edit_quick_items/EditPickupDeliverQuickItemsState.h"
#include "core/views/edit_quick_items/QuickItemField.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyvane::views::edit_quick_items {

class EditPickupDeliverQuickItemsViewModel final
    : public ViewModelWithState<EditPickupDeliverQuickItemsState> {
public:
    // The services, the state store, the string table and the haptics must outlive the main executor's last
    // turn, as the container's singletons do.
    EditPickupDeliverQuickItemsViewModel(services::IUtilityService& utilityService,
                                         const tallyvane::app::AppState& appState,
                                         const resources::IStringTable& strings,
                                         platform::ReorderHapticFeedback& reorderHapticFeedback,
                                         utility::MainExecutor main, utility::Executor io);
    ~EditPickupDeliverQuickItemsViewModel() override;

    // Error texts for the screen's toast; nothing is sent on it today.
    utility::EventStream<std::string>& snackbarError() { return m_snackbarError; }

    // The whole new list (every add, edit and move); starts a check of it in the background. Earlier checks
    // go on.
    void onListChanged(std::vector<QuickItemField> newList);
    // Opens the delete confirmation for the item at this position.
    void deleteItem(std::int32_t index);
    // Removes the item the confirmation applies to; the confirmation stays open until onDismissAlerts.
    void confirmDeleteAlert();
    void onDismissAlerts();
    // True when the items' texts differ from the stored ones, in order.
    bool shouldShowLeaveConfirmation() const;
    // Checks the items and, when they differ from the stored ones, stores them trimmed. Throws the check's
    // failure (a blank item) or the storing's; either is shown in errorAlert first. Await it on the main
    // executor.
    utility::Awaitable<void> onSave();

    // The screen's own steps, each ending in onListChanged.
    // The trimmed text as a new first item; false (nothing added) when it is blank.
    bool onAddItem(const std::string& text);
    // The text typed into the row of this item; its error stays until the next check.
    void onItemValueChanged(std::int64_t id, std::string value);
    // A drag carried the item at `from` over the one at `to` (positions in the items).
    void onItemMoved(std::int32_t from, std::int32_t to);

    // The tick of a drag in the list: the list is drawn on this thread and has no other way to the platform.
    void performHapticFeedback(platform::ReorderHapticFeedbackType type);

private:
    // Held by the view model's own tasks: a wake-up queued before the view model went away may still resume
    // one of them once, and it must then leave the view model alone.
    using Alive = std::weak_ptr<const bool>;

    std::int64_t newItemId();
    // Checks the items as they are now and applies each verdict by id to the items as they are when the
    // texts are at hand; answers the failure message when some item was blank.
    utility::Awaitable<std::optional<std::string>> runValidationCheck(Alive alive);
    utility::Awaitable<void> save();

    services::IUtilityService& m_utilityService;
    const tallyvane::app::AppState& m_appState;
    const resources::IStringTable& m_strings;
    platform::ReorderHapticFeedback& m_reorderHapticFeedback;
    utility::Executor m_io;

    utility::EventStream<std::string> m_snackbarError;
    // Ids are drawn from one counter per editor, so two items never share one.
    std::int64_t m_lastItemId = 0;
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

}  // namespace tallyvane::views::edit_quick_items
