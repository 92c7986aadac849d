/*
 * Edits the saved quick items as a working copy and writes them back on save. Adding, typing and
 * moving publish the new list first and then launch a blank check, which looks up its texts on
 * another executor and merges its verdicts into whatever the list has become. Saving awaits a
 * check of its own, stores trimmed texts and reports a failure both in the state and as an
 * exception. Deleting takes two calls, one to mark a position and one to confirm it.
 */
#include "core/views/edit_quick_items/EditPickupDeliverQuickItemsViewModel.h"

#include "core/resources/Res.h"
#include "core/utility/Log.h"
#include "core/utility/RunOn.h"
#include "core/utility/TextRules.h"
#include "core/utility/Utility.h"

#include <algorithm>
#include <exception>
#include <map>
#include <stdexcept>
#include <utility>

namespace tallyvane::views::edit_quick_items {

namespace keys = resources::Res::string;
using utility::Awaitable;
using utility::Log;
using State = EditPickupDeliverQuickItemsState;

namespace {

// The texts a check needs, looked up only when some item is blank.
struct CheckTexts {
    std::string cannotBeBlank;
    std::string oneOrMoreItemsCannotBeBlank;
};

// What a check found for one item, and the text it found it in.
struct Verdict {
    std::string value;
    bool blank = false;
};

std::int32_t sizeOf(const std::vector<QuickItemField>& items) {
    return static_cast<std::int32_t>(items.size());
}

// The count is read before the move, which leaves the source vector without its items.
void replaceItems(State& next, std::vector<QuickItemField> items) {
    next.itemCount = sizeOf(items);
    next.pickupDeliverQuickItems = std::move(items);
}

}  // namespace

// The list is in the state before onCreate runs. No blank check is started here, so a blank stored
// item carries no error until the first change or save.
EditPickupDeliverQuickItemsViewModel::EditPickupDeliverQuickItemsViewModel(
    services::IUtilityService& utilityService, const tallyvane::app::AppState& appState,
    const resources::IStringTable& strings, platform::ReorderHapticFeedback& reorderHapticFeedback,
    utility::MainExecutor main, utility::Executor io)
    : ViewModelWithState(std::move(main)),
      m_utilityService(utilityService),
      m_appState(appState),
      m_strings(strings),
      m_reorderHapticFeedback(reorderHapticFeedback),
      m_io(std::move(io)) {
    // Loaded once: a later change of the stored settings does not reach an open editor.
    std::vector<QuickItemField> items;
    for (const std::string& text : m_appState.userSettings().pickupDeliverQuickItems)
        items.push_back(QuickItemField{.id = newItemId(), .value = text});
    updateState([&items](State& next) { replaceItems(next, std::move(items)); });
    onCreate();
}

EditPickupDeliverQuickItemsViewModel::~EditPickupDeliverQuickItemsViewModel() = default;

// Ids count up from the last one given and are not reused after a deletion, so a late verdict
// cannot land on a different item.
std::int64_t EditPickupDeliverQuickItemsViewModel::newItemId() {
    return ++m_lastItemId;
}

// The list shows at once and its errors follow later. Nothing here cancels an earlier check, so
// several may overlap; the id and value match in runValidationCheck keeps an outdated one from
// overwriting a newer text's result.
void EditPickupDeliverQuickItemsViewModel::onListChanged(std::vector<QuickItemField> newList) {
    updateState([&newList](State& next) { replaceItems(next, std::move(newList)); });
    viewModelScope().launch([this, alive = Alive(m_alive)]() -> Awaitable<void> {
        // The first step runs a turn later, when the view model may be gone already.
        if (alive.expired()) co_return;
        auto checking = runValidationCheck(alive);
        co_await std::move(checking);
    });
}

Awaitable<std::optional<std::string>> EditPickupDeliverQuickItemsViewModel::runValidationCheck(Alive alive) {
    // Copies of the texts, taken before the first suspension, because the list in the state may be
    // replaced while the lookup runs.
    std::map<std::int64_t, Verdict> verdicts;
    bool anyBlank = false;
    for (const QuickItemField& item : state().value().pickupDeliverQuickItems) {
        const bool blank = utility::isBlank(item.value);
        anyBlank = anyBlank || blank;
        verdicts[item.id] = Verdict{.value = item.value, .blank = blank};
    }
    // The task on the other executor captures the string table and not the view model, which may
    // be destroyed while the lookup is running.
    const resources::IStringTable& strings = m_strings;
    auto lookingUp = utility::runOn(m_io, [&strings, anyBlank]() -> Awaitable<CheckTexts> {
        CheckTexts texts;
        if (anyBlank) {
            texts.cannotBeBlank = strings.getString(keys::cannot_be_blank);
            texts.oneOrMoreItemsCannotBeBlank = strings.getString(keys::one_or_more_items_cannot_be_blank);
        }
        co_return texts;
    });
    const CheckTexts texts = co_await std::move(lookingUp);
    // Must come before any use of members after the suspension.
    if (alive.expired()) co_return std::nullopt;

    // The list may have changed meanwhile: each verdict goes to its item by id. An item added or typed into
    // since this check read it is left to the check that change started.
    updateState([&verdicts, &texts](State& next) {
        for (QuickItemField& item : next.pickupDeliverQuickItems) {
            auto found = verdicts.find(item.id);
            // If item 4 was read as blank and now holds "Water", the values differ and the old
            // verdict is dropped, so no blank error appears on a filled item.
            if (found == verdicts.end() || found->second.value != item.value) continue;
            if (found->second.blank)
                item.error = texts.cannotBeBlank;
            else
                item.error.reset();
        }
        next.itemCount = sizeOf(next.pickupDeliverQuickItems);
    });
    // The answer concerns the list as it was read at the start, not as it stands after the lookup.
    if (!anyBlank) co_return std::nullopt;
    co_return texts.oneOrMoreItemsCannotBeBlank;
}

Awaitable<void> EditPickupDeliverQuickItemsViewModel::onSave() {
    auto saving = save();
    co_await std::move(saving);
}

Awaitable<void> EditPickupDeliverQuickItemsViewModel::save() {
    // Awaited here, never cancelled by later list changes: nothing is stored before it has answered.
    auto checking = runValidationCheck(m_alive);
    const std::optional<std::string> blankFailure = co_await std::move(checking);
    // Shown in the state and also thrown, so that a caller awaiting the save does not take it for
    // done.
    if (blankFailure) {
        updateState([&blankFailure](State& next) { next.errorAlert = *blankFailure; });
        throw std::invalid_argument(*blankFailure);
    }
    // A list equal to the stored one ends the save here, without the saving dialog or a write.
    if (!shouldShowLeaveConfirmation()) co_return;

    updateState([](State& next) { next.showSavingAlert = true; });
    std::vector<std::string> texts;
    // Only the stored copies are trimmed; the items in the editor keep the spaces as typed.
    for (const QuickItemField& item : state().value().pickupDeliverQuickItems)
        texts.emplace_back(utility::trim(item.value));
    // Held past the handler so that success and failure share the same cleanup before the error is
    // shown and rethrown.
    std::exception_ptr failure;
    try {
        // Read, changed and stored as one step, so a settings change made meanwhile elsewhere is kept.
        auto storing = m_utilityService.updateUserSettings([texts](models::UserSettings settings) {
            settings.pickupDeliverQuickItems = texts;
            return settings;
        });
        co_await std::move(storing);
    } catch (...) {
        failure = std::current_exception();
    }
    // Has to run before the message is set below, because it clears errorAlert along with the
    // saving dialog.
    onDismissAlerts();
    if (!failure) co_return;
    const std::string message = utility::readableMessage(failure);
    Log::e(message, failure, logTag());
    updateState([&message](State& next) { next.errorAlert = message; });
    std::rethrow_exception(failure);
}

// Compares by position and with untrimmed text, so a moved item or one added trailing space
// already counts as a change. The sizes are compared first, which keeps the index valid in both
// lists. save uses the same test to decide whether to store.
bool EditPickupDeliverQuickItemsViewModel::shouldShowLeaveConfirmation() const {
    const std::vector<std::string> stored = m_appState.userSettings().pickupDeliverQuickItems;
    const std::vector<QuickItemField>& items = state().value().pickupDeliverQuickItems;
    if (items.size() != stored.size()) return true;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].value != stored[i]) return true;
    return false;
}

void EditPickupDeliverQuickItemsViewModel::deleteItem(std::int32_t index) {
    updateState([index](State& next) {
        next.showDeleteAlert = true;
        next.itemToDelete = index;
    });
}

// Does nothing without a valid marked position. Resetting the mark to -1 makes a repeated confirm
// harmless. The remaining items keep their ids and errors, so no new check is launched; the delete
// dialog's flag is left to onDismissAlerts.
void EditPickupDeliverQuickItemsViewModel::confirmDeleteAlert() {
    const State current = state().value();
    const std::int32_t index = current.itemToDelete;
    if (index < 0 || index >= sizeOf(current.pickupDeliverQuickItems)) return;
    std::vector<QuickItemField> items = current.pickupDeliverQuickItems;
    items.erase(items.begin() + index);
    updateState([&items](State& next) {
        replaceItems(next, std::move(items));
        next.itemToDelete = -1;
    });
}

// Leaves itemToDelete alone, so a confirm that arrives after the dialog was dismissed still finds
// its position.
void EditPickupDeliverQuickItemsViewModel::onDismissAlerts() {
    updateState([](State& next) {
        next.showSavingAlert = false;
        next.errorAlert.reset();
        next.showDeleteAlert = false;
    });
}

// The new item goes to the front of the list. Returns false and changes nothing when the text is
// blank.
bool EditPickupDeliverQuickItemsViewModel::onAddItem(const std::string& text) {
    const std::string trimmed(utility::trim(text));
    if (utility::isBlank(trimmed)) return false;
    std::vector<QuickItemField> items{QuickItemField{.id = newItemId(), .value = trimmed}};
    const std::vector<QuickItemField>& current = state().value().pickupDeliverQuickItems;
    items.insert(items.end(), current.begin(), current.end());
    onListChanged(std::move(items));
    return true;
}

// Finds the item by id, since its position may have shifted; an id no longer in the list is
// ignored. The text is kept as typed, blank included, and the check then flags it.
void EditPickupDeliverQuickItemsViewModel::onItemValueChanged(std::int64_t id, std::string value) {
    std::vector<QuickItemField> items = state().value().pickupDeliverQuickItems;
    auto found =
        std::find_if(items.begin(), items.end(), [id](const QuickItemField& item) { return item.id == id; });
    if (found == items.end()) return;
    found->value = std::move(value);
    onListChanged(std::move(items));
}

void EditPickupDeliverQuickItemsViewModel::onItemMoved(std::int32_t from, std::int32_t to) {
    std::vector<QuickItemField> items = state().value().pickupDeliverQuickItems;
    const std::int32_t size = sizeOf(items);
    if (from < 0 || from >= size || to < 0 || to >= size || from == to) return;
    QuickItemField moved = std::move(items[static_cast<std::size_t>(from)]);
    items.erase(items.begin() + from);
    // The target counts positions after the removal: moving 0 to 2 in A, B, C leaves B, C and
    // inserts at the end, giving B, C, A.
    items.insert(items.begin() + to, std::move(moved));
    onListChanged(std::move(items));
}

void EditPickupDeliverQuickItemsViewModel::performHapticFeedback(platform::ReorderHapticFeedbackType type) {
    m_reorderHapticFeedback.performHapticFeedback(type);
}

}  // namespace tallyvane::views::edit_quick_items
