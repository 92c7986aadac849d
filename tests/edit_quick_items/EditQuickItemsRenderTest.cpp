#include "tests/edit_quick_items/EditQuickItemsScreenSupport.h"

#include <gtest/gtest.h>

namespace tallyvane::ui::testing {
namespace {

class EditQuickItemsRenderTest : public EditQuickItemsScreenFixture {};

// The seven default items, the second one emptied and found blank: its row shows the error in place of the
// counter, the others their counts.
TEST_F(EditQuickItemsRenderTest, SevenItemsOneOfThemInError) {
    makeViewModel();
    viewModel->onItemValueChanged(viewModel->state().value().pickupDeliverQuickItems.at(1).id, "");
    ASSERT_TRUE(pumpUntil(
        [&] { return viewModel->state().value().pickupDeliverQuickItems.at(1).error.has_value(); }));
    open({800, 1100});
    pump();
    EXPECT_TRUE(render->check("edit_quick_items_seven_one_in_error",
                              {"Edit quick items", "Save", "Add", "Items: 7/20", "Cannot be blank",
                               "10/100 characters", "4/100 characters", "0/100 characters"}));
}

}  // namespace
}  // namespace tallyvane::ui::testing
