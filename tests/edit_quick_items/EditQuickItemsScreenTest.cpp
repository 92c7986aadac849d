/*
 * Drives the quick-items editor page with taps and key presses, then checks what utilityService
 * holds and whether the page is still shown. A test opens the page, acts on items found by
 * waitFor(), and polls with pumpUntil(), because the effects of a tap arrive only while events are
 * being pumped. The updateCalls counter separates leaving the page from storing.
 */
#include "tests/edit_quick_items/EditQuickItemsScreenSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

namespace tallyvane::ui::testing {
namespace {

using ::testing::ElementsAre;

// The page over its real adapter and view model: what a tap leads to in the stored settings and in the
// navigation.
class EditQuickItemsScreenTest : public EditQuickItemsScreenFixture {
protected:
    // The tap comes first because the key events are sent to the window and land in whichever item
    // has the focus. toLatin1() yields 0 for a character outside Latin-1, so only Latin-1 text can
    // be typed. A failed ASSERT_NE returns from this helper only; the calling test goes on.
    void typeNewItem(const QString& text) {
        QQuickItem* field = waitFor("newItemField");
        ASSERT_NE(field, nullptr);
        tap(field);
        for (QChar c : text) QTest::keyClick(&render->window(), c.toLatin1());
        pump();
    }
};

TEST_F(EditQuickItemsScreenTest, AddThenSaveStoresTheItemsAndGoesBack) {
    open();
    typeNewItem("  Cup  ");
    tap(waitFor("addButton"));
    // Seven default items and the new one make 8. Waiting for that count keeps the save from
    // running ahead of the add.
    ASSERT_TRUE(pumpUntil([&] { return viewModel->state().value().itemCount == 8; }));
    tap(waitFor("saveButton"));
    ASSERT_TRUE(pumpUntil([&] { return !editorShown(); }));
    EXPECT_THAT(utilityService.storedItems(),
                ElementsAre("Cup", "Iced water", "Fork", "Spoon", "Knife", "Napkin", "Menu", "Straw"));
}

TEST_F(EditQuickItemsScreenTest, SaveWithABlankItemStaysWithTheErrorDialog) {
    makeViewModel();
    // The item is blanked through the view model before the page opens, which is why
    // makeViewModel() comes before open() here.
    viewModel->onItemValueChanged(viewModel->state().value().pickupDeliverQuickItems.at(0).id, " ");
    open();
    tap(waitFor("saveButton"));
    ASSERT_TRUE(pumpUntil([&] { return render->showsText("One or more items cannot be blank"); }));
    pump();
    EXPECT_TRUE(editorShown());
    EXPECT_EQ(utilityService.updateCalls, 0);
    EXPECT_TRUE(render->showsText("Cannot be blank"));
}

TEST_F(EditQuickItemsScreenTest, BackWithChangesAsksAndExitLeavesWithoutStoring) {
    open();
    typeNewItem("Cup");
    tap(waitFor("addButton"));
    ASSERT_TRUE(pumpUntil([&] { return viewModel->state().value().itemCount == 8; }));
    tap(waitFor("backButton"));
    ASSERT_TRUE(pumpUntil([&] { return render->showsText("Exit without saving"); }));
    EXPECT_TRUE(editorShown());
    QQuickItem* exit = nullptr;
    pumpUntil([&] {
        // A std::function lets the lambda call itself for the children. An invisible item ends its
        // whole branch, so a hidden button is not found and the search is repeated on the next
        // pump.
        std::function<QQuickItem*(QQuickItem*)> walk = [&](QQuickItem* item) -> QQuickItem* {
            if (!item->isVisible()) return nullptr;
            // The button, not its label: the item that can be clicked.
            if (item->property("text").toString() == "Exit without saving" &&
                item->metaObject()->indexOfSignal("clicked()") != -1)
                return item;
            for (QQuickItem* child : item->childItems())
                if (QQuickItem* found = walk(child)) return found;
            return nullptr;
        };
        return (exit = walk(render->window().contentItem())) != nullptr;
    });
    tap(exit);
    ASSERT_TRUE(pumpUntil([&] { return !editorShown(); }));
    EXPECT_EQ(utilityService.updateCalls, 0);
}

TEST_F(EditQuickItemsScreenTest, BackWithoutChangesLeavesAtOnce) {
    open();
    tap(waitFor("backButton"));
    ASSERT_TRUE(pumpUntil([&] { return !editorShown(); }));
    EXPECT_EQ(utilityService.updateCalls, 0);
}

}  // namespace
}  // namespace tallyvane::ui::testing
