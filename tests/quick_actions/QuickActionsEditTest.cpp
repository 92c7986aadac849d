/*
 * Drives the view model through edit mode and checks what ends up on screen, in the stored
 * settings and in the application state. The usual order is to store the actions, call create(),
 * start editing, hand back a changed tile list with onListUpdated(), then save or cancel and
 * settle() so that queued work runs. Stored settings have to be in place before create(), because
 * the view model's starting list is built from them. Saves can be held open or made to fail
 * through the fake utility service, which exposes the states in between.
 */
#include "QuickActionsFixture.h"

#include <gtest/gtest.h>

namespace tallyvane::views::quick_actions::testing {
namespace {

using T = QuickActionType;

QuickAction shown(T type) {
    return {.type = type, .visible = true};
}
QuickAction hidden(T type) {
    return {.type = type, .visible = false};
}

// Reduces tiles to type and visibility in list order, the form in which the settings store them,
// so that screen and storage can be compared directly.
std::vector<QuickAction> actionsOf(const std::vector<QuickActionItem>& tiles) {
    std::vector<QuickAction> actions;
    for (const auto& t : tiles) actions.push_back(t.quickAction);
    return actions;
}

class QuickActionEditTest : public QuickActionsFixture {
protected:
    // Returns a copy of what the service holds, which can differ from the list on screen while an
    // edit is unsaved.
    std::vector<QuickAction> stored() {
        return utilityService.locked([&] { return utilityService.settings.quickActions; });
    }
    bool savingAlertWasShown() const {
        // Searches the states delivered since create(), not just the current one, so an alert that
        // was raised and lowered again is still found.
        return std::any_of(seen.begin(), seen.end(), [](const auto& s) { return s.showSavingAlert; });
    }
};

TEST_F(QuickActionEditTest, AnUnchangedSaveWritesNothingAndLeavesEditMode) {
    auto arranged = models::defaultQuickActions();
    // Moves the first default to the end, where it is then hidden. The list differs from the
    // defaults, so the save has to be compared with what was stored, and its hidden action already
    // stands last, where a save would put it.
    std::rotate(arranged.begin(), arranged.begin() + 1, arranged.end());
    arranged.back().visible = false;
    haveQuickActions(arranged);
    create();
    // If construction had altered the list, the save below would no longer be an unchanged one.
    ASSERT_EQ(viewModel->quickActions(), arranged);
    viewModel->startEdit();
    viewModel->showHiddenItems();
    ASSERT_TRUE(current().editing && current().showHidden);
    viewModel->saveEdit();
    settle();
    // The counter rises as soon as an update starts running, so zero means that none was begun,
    // not merely that nothing was written.
    EXPECT_EQ(utilityService.updateCalls.load(), 0);
    EXPECT_EQ(utilityService.saveCount, 0);
    EXPECT_FALSE(savingAlertWasShown());
    EXPECT_FALSE(current().editing);
    EXPECT_FALSE(current().showHidden);
    EXPECT_EQ(actionsOf(current().quickActionItems), arranged);
}

TEST_F(QuickActionEditTest, AHiddenActionIsStoredLastAndNotVisible) {
    haveQuickActions(models::defaultQuickActions());
    create();
    viewModel->startEdit();
    auto tiles = current().quickActionItems;
    ASSERT_FALSE(tiles.empty());
    ASSERT_EQ(tiles.front().quickAction.type, T::GO_TO_DEFAULT);
    // Hidden in place at the front of the list; moving it to the end is left to the save.
    tiles.front().quickAction.visible = false;
    viewModel->onListUpdated(tiles);
    // Another screen changes a setting after this one read them: the save must not undo it.
    utilityService.locked([&] {
        utilityService.settings.timeFormat = models::TimeFormat::TWENTY_FOUR_HOUR;
        return 0;
    });
    // Must come before saveEdit(): the update then waits at the gate and the saving alert can be
    // observed. Without it, settle() could run the save to its end and the alert would already be
    // down.
    utilityService.hold();
    viewModel->saveEdit();
    settle();
    EXPECT_TRUE(current().showSavingAlert);
    utilityService.release();
    settle();

    // The other actions keep their order and the hidden one follows them: A, B, C with A hidden is
    // stored as B, C, A.
    auto expected = models::defaultQuickActions();
    expected.erase(expected.begin());
    expected.push_back(hidden(T::GO_TO_DEFAULT));
    EXPECT_EQ(stored(), expected);
    // The fake service publishes the settings once the update succeeds, so storage and application
    // state must agree.
    EXPECT_EQ(appState.userSettings().quickActions, expected);
    EXPECT_EQ(utilityService.locked([&] { return utilityService.settings.timeFormat; }),
              models::TimeFormat::TWENTY_FOUR_HOUR);
    EXPECT_FALSE(current().showSavingAlert);
    EXPECT_FALSE(current().editing);
    EXPECT_EQ(actionsOf(current().quickActionItems), expected);
}

TEST_F(QuickActionEditTest, DuplicatesAndUnknownEntriesAreNeverStored) {
    haveQuickActions({shown(T::KIOSK), shown(T::ROUTE)});
    create();
    viewModel->startEdit();
    auto tiles = current().quickActionItems;
    auto duplicate = tiles[1];
    duplicate.quickAction.visible = false;
    tiles.insert(tiles.begin(), duplicate);
    auto unknown = tiles[0];
    unknown.quickAction.type = T::UNKNOWN;
    // An entry of type UNKNOWN at the end of the edited list; the save has to drop it, which the
    // last count checks.
    tiles.push_back(unknown);
    viewModel->onListUpdated(tiles);
    viewModel->saveEdit();
    settle();
    const auto saved = stored();
    // Guards the index below. It is only a minimum, because defaults missing from the two stored
    // actions may be added to the list.
    ASSERT_GE(saved.size(), 2U);
    EXPECT_EQ(saved[0], shown(T::KIOSK));
    EXPECT_EQ(std::count_if(saved.begin(), saved.end(), [](const auto& a) { return a.type == T::KIOSK; }), 1);
    EXPECT_EQ(std::count_if(saved.begin(), saved.end(), [](const auto& a) { return a.type == T::UNKNOWN; }),
              0);
}

TEST_F(QuickActionEditTest, AFailedSaveKeepsEditModeAndShowsTheError) {
    haveQuickActions(models::defaultQuickActions());
    create();
    utilityService.failSaves = true;
    viewModel->startEdit();
    auto tiles = current().quickActionItems;
    std::swap(tiles[0], tiles[1]);
    viewModel->onListUpdated(tiles);
    viewModel->saveEdit();
    settle();
    EXPECT_TRUE(current().editing);
    // A failure has to take the saving alert down as well, leaving the error as the alert on
    // screen.
    EXPECT_FALSE(current().showSavingAlert);
    EXPECT_EQ(current().errorAlert, "Could not save the user settings");
    EXPECT_TRUE(m_log.has(utility::LogLevel::ERROR, "Could not save the user settings"));
    // The swap exists only in the edited list at this point; storage still holds the defaults.
    EXPECT_EQ(stored(), models::defaultQuickActions());

    // Saving again retries with the same edited list.
    utilityService.failSaves = false;
    viewModel->dismissAlerts();
    // onListUpdated() is not called again, so the retry succeeds only if the view model kept the
    // edited list after the failure.
    viewModel->saveEdit();
    settle();
    EXPECT_FALSE(current().editing);
    EXPECT_EQ(stored(), actionsOf(tiles));
}

TEST_F(QuickActionEditTest, ChangesMadeWhileSavingSurviveTheSave) {
    haveQuickActions(models::defaultQuickActions());
    create();
    ASSERT_FALSE(current().canGoToEntrance);
    viewModel->startEdit();
    auto tiles = current().quickActionItems;
    std::swap(tiles[0], tiles[1]);
    viewModel->onListUpdated(tiles);
    // Keeps the save open so that the changes below fall between its start and its end.
    utilityService.hold();
    viewModel->saveEdit();
    settle();
    ASSERT_TRUE(current().showSavingAlert);

    // Meanwhile the venue gains an entrance and the request goes away.
    haveLocations({place("Door", LocationType::ENTRANCE)});
    // Twenty steps of 50 ms, each followed by settle(), within which the new entrance must reach
    // the state.
    advance(1000ms);
    ASSERT_TRUE(current().canGoToEntrance);
    viewModel->onSelectExistingCustomer();

    utilityService.release();
    settle();
    // Finishing the save may end edit mode but must not put back a state copied when it began:
    // that would lose both the entrance and the request to move to the list.
    const auto s = current();
    EXPECT_FALSE(s.editing);
    EXPECT_TRUE(s.canGoToEntrance);
    EXPECT_TRUE(s.goToPendingTasksView);
    // The tiles shown after the save must combine the new order with the entrance that arrived
    // meanwhile.
    EXPECT_TRUE(tile(T::GO_TO_ENTRANCE_TO_SEAT_CUSTOMER)->enabled);
    EXPECT_EQ(actionsOf(s.quickActionItems), actionsOf(tiles));
}

TEST_F(QuickActionEditTest, CancelRestoresWhatConstructionBuilt) {
    // Stored before ROUTE and KIOSK existed, say: cancelling brings the missing defaults back too.
    haveQuickActions({hidden(T::ROUTE), shown(T::KIOSK)});
    create();
    // Taken after construction, so it includes the defaults missing from the two stored actions.
    // Cancelling must return to this list, not to the shorter stored one.
    const auto built = current().quickActionItems;
    const auto builtActions = viewModel->quickActions();
    ASSERT_EQ(actionsOf(built), builtActions);

    viewModel->startEdit();
    auto tiles = built;
    std::reverse(tiles.begin(), tiles.end());
    tiles.front().quickAction.visible = false;
    viewModel->onListUpdated(tiles);
    viewModel->showHiddenItems();
    // Proves that the edit took effect; otherwise the comparisons after cancelling would pass
    // without anything having been restored.
    ASSERT_NE(viewModel->quickActions(), builtActions);

    viewModel->cancelEdit();
    settle();
    EXPECT_FALSE(current().editing);
    EXPECT_FALSE(current().showHidden);
    // Compares whole tiles, including titles and filters, where the next check covers only the
    // actions.
    EXPECT_EQ(current().quickActionItems, built);
    EXPECT_EQ(viewModel->quickActions(), builtActions);
    EXPECT_EQ(utilityService.updateCalls.load(), 0);
}

TEST_F(QuickActionEditTest, HiddenTilesToggleAndEditModeStartsWithoutThem) {
    create();
    viewModel->startEdit();
    viewModel->showHiddenItems();
    EXPECT_TRUE(current().showHidden);
    viewModel->showHiddenItems();
    EXPECT_FALSE(current().showHidden);
    // Leaves hidden tiles switched on before cancelling, so the final check shows that the switch
    // does not carry over into the next edit.
    viewModel->showHiddenItems();
    viewModel->cancelEdit();
    viewModel->startEdit();
    EXPECT_TRUE(current().editing);
    EXPECT_FALSE(current().showHidden);
}

TEST_F(QuickActionEditTest, SelectingAnExistingCustomerTwiceMovesToTheListTwice) {
    create();
    int moves = 0;
    auto following =
        viewModel->state().subscribe(io.get_executor(), [this, &moves](const QuickActionsState& s) {
            // The screen moves once per request and reports it.
            if (s.goToPendingTasksView) {
                ++moves;
                // Lowers the flag again, so that the second request is a fresh change from false
                // to true and can be counted separately.
                viewModel->onNavigationTaken();
            }
        });
    // Lets the subscription deliver the starting state before the first request is made.
    settle();
    viewModel->onSelectExistingCustomer();
    settle();
    EXPECT_EQ(moves, 1);
    EXPECT_FALSE(current().goToPendingTasksView);
    viewModel->onSelectExistingCustomer();
    settle();
    EXPECT_EQ(moves, 2);
    // The callback holds a reference to the local counter, and the fixture runs the loop once more
    // while it is destroyed, so the subscription has to end before this function returns.
    following.cancel();
}

}  // namespace
}  // namespace tallyvane::views::quick_actions::testing
