/*
 * Exercises the quick-items view model without a page: edits go in through its methods, and
 * results are read from its current state and from utilityService. An edit starts a check that
 * finishes later, so a test either calls settle() before it reads the errors, or uses turnMain()
 * and answerOldestCheck() to stop in between and slip in further edits. Items are followed by id,
 * since adds and moves shift their positions. save() gives a finished outcome, while startSave()
 * leaves one that the test can watch.
 */
#include "tests/edit_quick_items/EditQuickItemsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tallyvane::views::edit_quick_items::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What the editor starts with unless a test calls haveStoredItems() before create(). Tests rely on
// the order: idAt(1) is "Fork", for example.
const std::vector<std::string> kDefaults{"Iced water", "Fork", "Spoon", "Knife", "Napkin", "Menu", "Straw"};
const char* const kCannotBeBlank = "Cannot be blank";
const char* const kOneOrMoreBlank = "One or more items cannot be blank";

class EditQuickItemsViewModelTest : public EditQuickItemsFixture {};

TEST_F(EditQuickItemsViewModelTest, SevenDefaultItemsGetDistinctIds) {
    create();
    EXPECT_EQ(values(), kDefaults);
    EXPECT_EQ(current().itemCount, 7);
    std::set<std::int64_t> ids;
    for (const QuickItemField& item : items()) {
        ids.insert(item.id);
        EXPECT_FALSE(item.error.has_value());
    }
    // A set drops repeats, so 7 entries from 7 items prove that no two ids are equal.
    EXPECT_EQ(ids.size(), 7u);
    EXPECT_FALSE(viewModel->shouldShowLeaveConfirmation());
}

TEST_F(EditQuickItemsViewModelTest, AddedItemsTakeIdsNoOtherItemHas) {
    create();
    ASSERT_TRUE(viewModel->onAddItem("  Fork  "));
    ASSERT_TRUE(viewModel->onAddItem("Cup"));
    settle();
    // New items go to the front, so the last one added comes first, and their texts are trimmed.
    // The added "Fork" is accepted although the defaults have one too; only the ids tell the two
    // apart.
    EXPECT_THAT(values(), ElementsAre("Cup", "Fork", "Iced water", "Fork", "Spoon", "Knife", "Napkin", "Menu",
                                      "Straw"));
    std::set<std::int64_t> ids;
    for (const QuickItemField& item : items()) ids.insert(item.id);
    EXPECT_EQ(ids.size(), 9u);
    EXPECT_EQ(current().itemCount, 9);
}

TEST_F(EditQuickItemsViewModelTest, BlankTextIsNotAdded) {
    create();
    // The text mixes a space, a no-break space and a tab, so trimming ASCII spaces alone would
    // leave something to add. The refusal is reported by the return value, with no error on the
    // list.
    EXPECT_FALSE(viewModel->onAddItem(" \u00A0\t"));
    settle();
    EXPECT_EQ(values(), kDefaults);
}

struct ValidationCase {
    const char* name;
    std::vector<std::string> texts;
    // Positions that must carry the blank error; the save fails when there is any.
    std::vector<std::size_t> blank;
};

class EditQuickItemsValidationTest : public EditQuickItemsFixture,
                                     public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(EditQuickItemsValidationTest, MarksBlankItemsAndRefusesToSaveThem) {
    const ValidationCase& c = GetParam();
    // The stored list differs from the texts of each case. A valid case therefore has something to
    // write, and a refused one has a known value that must still be there afterwards.
    haveStoredItems({"Fork"});
    create();
    viewModel->onListChanged(listOf(c.texts));
    settle();
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
        const bool blank = std::find(c.blank.begin(), c.blank.end(), i) != c.blank.end();
        EXPECT_EQ(items()[i].error, blank ? std::optional<std::string>(kCannotBeBlank) : std::nullopt)
            << "item " << i;
    }
    EXPECT_FALSE(current().errorAlert.has_value()) << "a check after a change opens no dialog";

    // Unlike the check after a change, the one made by a save also opens the error dialog, so
    // errorAlert is read again below.
    auto outcome = save();
    if (c.blank.empty()) {
        EXPECT_FALSE(outcome->failure);
        EXPECT_EQ(utilityService.storedItems(), c.texts);
        EXPECT_FALSE(current().errorAlert.has_value());
    } else {
        ASSERT_TRUE(outcome->failure);
        EXPECT_EQ(messageOf(outcome->failure), kOneOrMoreBlank);
        EXPECT_EQ(current().errorAlert, kOneOrMoreBlank);
        EXPECT_EQ(utilityService.updateCalls, 0);
        EXPECT_THAT(utilityService.storedItems(), ElementsAre("Fork"));
        EXPECT_FALSE(current().showSavingAlert);
    }
}

// U+00A0 and U+3000 are white space in Unicode, while U+200B is not and so counts as text. In
// IdeographicSpaceAndTab, positions 1 and 3 get the error and the whole save is refused, including
// the valid "Cup" and "Spoon". The last argument turns each case name into part of the test name,
// so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditQuickItemsValidationTest,
    ::testing::Values(ValidationCase{"EmptyText", {"Cup", ""}, {1}},
                      ValidationCase{"OnlySpaces", {"   ", "Cup"}, {0}},
                      ValidationCase{"OnlyNoBreakSpace", {"\u00A0"}, {0}},
                      ValidationCase{"IdeographicSpaceAndTab", {"Cup", "\u3000\t", "Spoon", " "}, {1, 3}},
                      ValidationCase{"ZeroWidthSpaceIsNotBlank", {"\u200B"}, {}},
                      ValidationCase{"EmptyList", {}, {}},
                      ValidationCase{"DuplicatesAreKept", {"Cup", "Cup"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditQuickItemsViewModelTest, ErrorIsClearedOnceTheItemIsFilled) {
    create();
    const std::int64_t fork = idAt(1);
    viewModel->onItemValueChanged(fork, "");
    settle();
    // Proves that the error was really set, so that its absence below means it was cleared and not
    // that it never appeared.
    ASSERT_EQ(itemWithId(fork)->error, kCannotBeBlank);
    viewModel->onItemValueChanged(fork, "Fork");
    settle();
    EXPECT_FALSE(itemWithId(fork)->error.has_value());
    for (const QuickItemField& item : items()) EXPECT_FALSE(item.error.has_value()) << item.value;
}

// A check reads the list, waits for its texts, then applies what it found to the list of that moment, by id:
// a move made meanwhile does not shift its errors, and a keystroke made meanwhile is kept.
TEST_F(EditQuickItemsViewModelTest, KeystrokeDuringACheckSurvivesAndTheCheckMarksItemsById) {
    haveStoredItems({"Cup", "Fork", "Spoon"});
    create();
    const std::int64_t cup = idAt(0);
    const std::int64_t fork = idAt(1);
    const std::int64_t spoon = idAt(2);
    viewModel->onItemValueChanged(fork, " ");
    // Goes just far enough for the check to read the list and start waiting; settle() would let it
    // finish and leave nothing to interleave.
    turnMain();
    // The first check now waits for its texts; the staff move the blank item up and type in the last.
    viewModel->onItemMoved(1, 0);
    viewModel->onItemValueChanged(spoon, "Spoons");
    turnMain();
    ASSERT_TRUE(answerOldestCheck());
    // Only the first check has answered.
    EXPECT_THAT(values(), ElementsAre(" ", "Cup", "Spoons"));
    // The blank item was at index 1 when the check read the list and is at index 0 now. A verdict
    // applied by position would have marked "Cup" instead.
    EXPECT_EQ(items()[0].id, fork);
    EXPECT_EQ(items()[0].error, kCannotBeBlank);
    EXPECT_FALSE(items()[1].error.has_value());
    EXPECT_FALSE(items()[2].error.has_value());

    settle();
    EXPECT_THAT(values(), ElementsAre(" ", "Cup", "Spoons"));
    EXPECT_EQ(itemWithId(fork)->error, kCannotBeBlank);
    EXPECT_FALSE(itemWithId(cup)->error.has_value());
    EXPECT_FALSE(itemWithId(spoon)->error.has_value());
    EXPECT_EQ(current().itemCount, 3);
}

// The check that answers late was made for a text that is gone: it leaves the newer text's verdict alone.
TEST_F(EditQuickItemsViewModelTest, ALateCheckDoesNotMarkATextItNeverSaw) {
    haveStoredItems({"Cup", "Fork"});
    create();
    const std::int64_t fork = idAt(1);
    viewModel->onItemValueChanged(fork, "");
    turnMain();
    viewModel->onItemValueChanged(fork, "Forks");
    turnMain();
    ASSERT_TRUE(answerOldestCheck());
    // The second check has not answered yet, so the error can be absent only because the first one
    // compared its text with the present one before marking it.
    EXPECT_FALSE(itemWithId(fork)->error.has_value());
    settle();
    EXPECT_FALSE(itemWithId(fork)->error.has_value());
}

TEST_F(EditQuickItemsViewModelTest, ReorderAloneCountsAsAChangeAndIsStored) {
    create();
    // The item is taken out and put in at the target, not swapped: moving 2 to 0 puts "Spoon"
    // first and shifts "Iced water" and "Fork" down by one.
    viewModel->onItemMoved(2, 0);
    settle();
    EXPECT_TRUE(viewModel->shouldShowLeaveConfirmation());
    auto outcome = save();
    EXPECT_FALSE(outcome->failure);
    EXPECT_THAT(utilityService.storedItems(),
                ElementsAre("Spoon", "Iced water", "Fork", "Knife", "Napkin", "Menu", "Straw"));
    // After a successful save the stored order is what later edits are compared with, so leaving
    // needs no question.
    EXPECT_FALSE(viewModel->shouldShowLeaveConfirmation());
}

TEST_F(EditQuickItemsViewModelTest, StoresTrimmedTextsAndKeepsTheTypedOnes) {
    create();
    const std::int64_t fork = idAt(1);
    viewModel->onItemValueChanged(fork, "  Fork ");
    settle();
    EXPECT_TRUE(viewModel->shouldShowLeaveConfirmation()) << "surrounding spaces are a change";
    auto outcome = save();
    EXPECT_FALSE(outcome->failure);
    // Trimmed, the list equals the one already stored, yet one update is counted below: the
    // comparison that decides whether to write uses the typed texts. Trimming affects only what is
    // stored, so the field keeps its spaces.
    EXPECT_EQ(utilityService.storedItems(), kDefaults);
    EXPECT_EQ(itemWithId(fork)->value, "  Fork ");
    EXPECT_EQ(utilityService.updateCalls, 1);
}

TEST_F(EditQuickItemsViewModelTest, UnchangedSaveWritesNothingAndChangesNothing) {
    create();
    const auto before = current();
    auto outcome = save();
    EXPECT_FALSE(outcome->failure);
    EXPECT_EQ(utilityService.updateCalls, 0);
    EXPECT_EQ(utilityService.saveCalls, 0);
    EXPECT_EQ(current(), before);
    // Comparing the state before and after would miss a dialog that opened and closed again; an
    // empty record of seen states rules that out.
    EXPECT_THAT(seen, IsEmpty()) << "not even the saving dialog";
}

TEST_F(EditQuickItemsViewModelTest, FailedSaveShowsTheErrorAndStoresNothing) {
    create();
    // The list has to differ from the stored one, since an unchanged save writes nothing and would
    // never meet the failure set up below.
    viewModel->onItemMoved(0, 6);
    settle();
    utilityService.locked([&] {
        utilityService.failSaves = true;
        return 0;
    });
    bool savingShownWhileStoring = false;
    // The saving dialog is closed again when the outcome is ready, so it can be observed only from
    // inside the service, just before the update runs.
    utilityService.beforeUpdate = [&] { savingShownWhileStoring = current().showSavingAlert; };
    auto outcome = save();
    ASSERT_TRUE(outcome->failure);
    EXPECT_EQ(current().errorAlert, "Could not save the user settings");
    EXPECT_FALSE(current().showSavingAlert);
    EXPECT_TRUE(savingShownWhileStoring);
    EXPECT_EQ(utilityService.storedItems(), kDefaults);
    // The settings held in appState must not run ahead of the stored ones when the store fails.
    EXPECT_EQ(appState.userSettings().pickupDeliverQuickItems, kDefaults);
    EXPECT_TRUE(viewModel->shouldShowLeaveConfirmation()) << "the edits are still there";
    viewModel->onDismissAlerts();
    settle();
    EXPECT_FALSE(current().errorAlert.has_value());
}

// The items are stored as one read-change-store step: a settings change the editor has not seen is kept.
TEST_F(EditQuickItemsViewModelTest, SaveKeepsSettingsChangedElsewhere) {
    create();
    models::UserSettings changedElsewhere = utilityService.locked([&] { return utilityService.settings; });
    changedElsewhere.fullScreen = true;
    // Happens after create() has loaded the items. A save that wrote back a settings copy taken at
    // that time would lose fullScreen.
    utilityService.store(changedElsewhere, false);
    ASSERT_TRUE(viewModel->onAddItem("Cup"));
    settle();
    auto outcome = save();
    EXPECT_FALSE(outcome->failure);
    const models::UserSettings stored = utilityService.locked([&] { return utilityService.settings; });
    EXPECT_TRUE(stored.fullScreen);
    EXPECT_EQ(stored.pickupDeliverQuickItems.front(), "Cup");
    EXPECT_EQ(appState.userSettings(), stored);
}

// A change made while the save's own check waits for its texts neither cancels that check nor the save.
TEST_F(EditQuickItemsViewModelTest, AChangeDuringTheSavesCheckDoesNotStopTheSave) {
    create();
    ASSERT_TRUE(viewModel->onAddItem("Cup"));
    settle();
    auto outcome = startSave();
    turnMain();
    // Shows that the save is still waiting, so the move below really falls within its check.
    ASSERT_FALSE(outcome->done);
    viewModel->onItemMoved(0, 1);
    settle();
    ASSERT_TRUE(outcome->done);
    EXPECT_FALSE(outcome->failure);
    EXPECT_EQ(utilityService.updateCalls, 1);
    // The stored order includes the move, so the save takes its texts from the list after the
    // check and not from a copy made when it began.
    EXPECT_EQ(utilityService.storedItems(), values());
}

TEST_F(EditQuickItemsViewModelTest, AnEmptyListIsStoredWhenTheStoredOneWasNot) {
    create();
    // An empty list has no blank item to refuse, and it differs from the stored defaults, so the
    // save goes through and writes it.
    viewModel->onListChanged({});
    settle();
    EXPECT_EQ(current().itemCount, 0);
    EXPECT_FALSE(save()->failure);
    EXPECT_THAT(utilityService.storedItems(), IsEmpty());
}

TEST_F(EditQuickItemsViewModelTest, LongTextsAreTheScreensToCut) {
    create();
    const std::string longText(150, 'x');
    viewModel->onItemValueChanged(idAt(0), longText);
    settle();
    EXPECT_FALSE(save()->failure);
    // All 150 characters arrive in the store: neither the edit nor the save shortens or refuses
    // them.
    EXPECT_EQ(utilityService.storedItems().front(), longText);
}

struct DeleteCase {
    const char* name;
    std::int32_t index;
    bool confirm;
    std::vector<std::string> left;
    // Expected itemToDelete after the answer: -1 once an item has been removed, otherwise the
    // index that was passed in.
    std::int32_t itemToDelete;
};

class EditQuickItemsDeleteTest : public EditQuickItemsFixture,
                                 public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(EditQuickItemsDeleteTest, RemovesOnlyAfterConfirmation) {
    const DeleteCase& c = GetParam();
    haveStoredItems({"Cup", "Fork", "Spoon"});
    create();
    viewModel->deleteItem(c.index);
    // Read without settle(), because asking changes the state at once. The index is not checked at
    // this point: 7 and -1 open the confirmation as well.
    EXPECT_TRUE(current().showDeleteAlert);
    EXPECT_EQ(current().itemToDelete, c.index);
    if (c.confirm)
        viewModel->confirmDeleteAlert();
    else
        viewModel->onDismissAlerts();
    settle();
    EXPECT_EQ(values(), c.left);
    EXPECT_EQ(current().itemCount, static_cast<std::int32_t>(c.left.size()));
    EXPECT_EQ(current().itemToDelete, c.itemToDelete);
    EXPECT_EQ(current().showDeleteAlert, c.confirm) << "the confirmation closes through onDismissAlerts";
}

// Confirming index 2 removes "Spoon" and resets itemToDelete to -1, while dismissing leaves it at
// 2. Indexes 7 and -1 match nothing in a list of three, so confirming them removes no item and
// leaves the index as it was.
INSTANTIATE_TEST_SUITE_P(Cases, EditQuickItemsDeleteTest,
                         ::testing::Values(DeleteCase{"Confirmed", 2, true, {"Cup", "Fork"}, -1},
                                           DeleteCase{"Dismissed", 2, false, {"Cup", "Fork", "Spoon"}, 2},
                                           DeleteCase{"OutsideTheList", 7, true, {"Cup", "Fork", "Spoon"}, 7},
                                           DeleteCase{"Negative", -1, true, {"Cup", "Fork", "Spoon"}, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditQuickItemsViewModelTest, TheItemsAreLoadedOnlyOnce) {
    create();
    haveStoredItems({"Cup"});
    settle();
    EXPECT_EQ(values(), kDefaults);
    // The items still equal those loaded, yet leaving asks for confirmation: the comparison is
    // with the settings stored now, not with the list the editor started from.
    EXPECT_TRUE(viewModel->shouldShowLeaveConfirmation());
}

TEST_F(EditQuickItemsViewModelTest, ACheckStillWaitingWhenTheEditorGoesDoesNothing) {
    create();
    viewModel->onItemValueChanged(idAt(0), "");
    turnMain();
    // The check is left waiting while its view model is cleared and destroyed, and settle() then
    // lets the remaining work run. There is no value to compare; the test would fail by crashing
    // if the check touched the destroyed object.
    viewModel->clear();
    viewModel.reset();
    settle();
    SUCCEED();
}

TEST_F(EditQuickItemsViewModelTest, DragTicksReachThePlatform) {
    using platform::ReorderHapticFeedbackType;
    create();
    viewModel->performHapticFeedback(ReorderHapticFeedbackType::START);
    viewModel->performHapticFeedback(ReorderHapticFeedbackType::END);
    EXPECT_THAT(haptics.performed,
                ElementsAre(ReorderHapticFeedbackType::START, ReorderHapticFeedbackType::END));
}

}  // namespace
}  // namespace tallyvane::views::edit_quick_items::testing
