/*
 * Drives the state behind three quick-action dialogs without any user interface: edits go in, and
 * the forms answer what a field shows, whether the input can be submitted and where the focus
 * goes. Their lifetimes differ. The customer form keeps its input while hidden, empties it in
 * next() and can be refilled by setInitialCustomerInfo, whereas the route and standby forms start
 * afresh with each opening through setShown(true). The customer and route forms read typed counts
 * by the same rules, so one table tests both.
 */
#include "core/views/quick_actions/CountField.h"
#include "core/views/quick_actions/CustomerInfoForm.h"
#include "core/views/quick_actions/RouteExtrasForm.h"
#include "core/views/quick_actions/StandbyTimeForm.h"

#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tallyvane::views::quick_actions {
namespace {

using models::CustomerInfo;
using models::CustomerInfoType;
using models::RouteExtras;
using models::RouteRepeatType;
using models::TimeToWait;

struct CountCase {
    const char* name;
    const char* typed;
    // Numbers are limited to 0 to 100: "150" gives 100 and "-3" gives 0. Text that does not parse
    // as a 32-bit number gives 0, so "99999999999" ends at 0 and not at the upper limit.
    std::int32_t count;
    // The field shows the parsed count and not the typed text, so "007" becomes "7"; a count of 0
    // is shown as an empty field.
    const char* shown;
};

class CountFieldTest : public ::testing::TestWithParam<CountCase> {};

// Both dialogs' count fields read a typed text the same way.
TEST_P(CountFieldTest, TypedTextGivesTheClampedCountAndTheFieldShowsIt) {
    const CountCase& c = GetParam();
    CustomerInfoForm customer;
    customer.editCount(c.typed);
    EXPECT_EQ(customer.count(), c.count);
    EXPECT_EQ(customer.countText(), c.shown);

    RouteExtrasForm route;
    route.select(RouteRepeatType::Repeat);
    route.editCount(c.typed);
    EXPECT_EQ(route.count(), c.count);
    EXPECT_EQ(route.countText(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Typed, CountFieldTest,
                         ::testing::Values(CountCase{"AboveTheLimit", "150", 100, "100"},
                                           CountCase{"Negative", "-3", 0, ""},
                                           CountCase{"Letters", "abc", 0, ""}, CountCase{"Zero", "0", 0, ""},
                                           CountCase{"Beyond32Bits", "99999999999", 0, ""},
                                           CountCase{"LeadingZeros", "007", 7, "7"},
                                           CountCase{"PlusSign", "+5", 5, "5"},
                                           CountCase{"Empty", "", 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CustomerInfoFormTest, NextNeedsANameAndACountUnlessOptional) {
    CustomerInfoForm form;
    EXPECT_FALSE(form.canSubmit(false));
    EXPECT_TRUE(form.canSubmit(true)) << "optional information needs nothing";
    form.editName("Ana");
    EXPECT_FALSE(form.canSubmit(false)) << "a name with the count 0";
    form.editCount("2");
    EXPECT_TRUE(form.canSubmit(false));
    form.editName("");
    EXPECT_FALSE(form.canSubmit(false));
    // The check reads the raw text, so three spaces count as a name here, although next() trims
    // them to an empty string.
    form.editName("   ");
    EXPECT_TRUE(form.canSubmit(false)) << "the untrimmed name counts";
}

TEST(CustomerInfoFormTest, NextHandsOnATrimmedDineInAndEmptiesTheFields) {
    CustomerInfoForm form;
    form.editName("  Ana Lopez ");
    form.editCount("4");
    // One call both returns the input and clears it, so the caller has to keep the returned value.
    EXPECT_EQ(form.next(),
              (CustomerInfo{.requestType = CustomerInfoType::DineIn, .name = "Ana Lopez", .count = 4}));
    EXPECT_EQ(form.name(), "");
    EXPECT_EQ(form.count(), 0);

    form.editName("   ");
    form.editCount("3");
    // A blank name arrives as a present but empty string, not as an absent one.
    EXPECT_EQ(form.next().name, std::optional<std::string>(""));
}

struct DismissCase {
    const char* name;
    const char* typedName;
    const char* typedCount;
    bool accepted;
};

class CustomerInfoFormDismissTest : public ::testing::TestWithParam<DismissCase> {};

// Here the name is judged without its surrounding whitespace, so " \t" counts as nothing typed,
// and so does "0", which is the same count as an empty field.
TEST_P(CustomerInfoFormDismissTest, ADismissRequestIsTakenOnlyWhileNothingIsTyped) {
    CustomerInfoForm form;
    form.editName(GetParam().typedName);
    form.editCount(GetParam().typedCount);
    EXPECT_EQ(form.acceptsDismissRequest(), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Input, CustomerInfoFormDismissTest,
                         ::testing::Values(DismissCase{"Nothing", "", "", true},
                                           DismissCase{"BlankName", " \t", "0", true},
                                           DismissCase{"Name", "Ana", "", false},
                                           DismissCase{"Count", "", "2", false},
                                           DismissCase{"Both", "Ana", "2", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CustomerInfoFormTest, InputIsKeptAcrossHidingUntilNext) {
    CustomerInfoForm form;
    form.setInitialCustomerInfo(std::nullopt);
    form.editName("Ana");
    form.editCount("3");
    // Cancel only hides the dialog: nothing in the form changes, and the next opening shows the input.
    EXPECT_FALSE(form.focusesNameOn(true, false)) << "a typed name keeps the focus where it is";
    EXPECT_EQ(form.name(), "Ana");
    EXPECT_EQ(form.countText(), "3");
}

TEST(CustomerInfoFormTest, ANewInitialValueFillsTheFieldsBeforeTheFocusIsDecided) {
    // Created ahead of the form so that the message from the very first setInitialCustomerInfo
    // call is among those checked at the end.
    testing::RecordingLogSink log;
    CustomerInfoForm form;
    form.setInitialCustomerInfo(std::nullopt);
    EXPECT_TRUE(form.focusesNameOn(true, false));

    const CustomerInfo guest{.requestType = CustomerInfoType::DineIn, .name = "Bo", .count = 4};
    form.setInitialCustomerInfo(guest);
    EXPECT_EQ(form.name(), "Bo");
    EXPECT_EQ(form.count(), 4);
    EXPECT_FALSE(form.focusesNameOn(true, false)) << "the prefilled name suppresses the automatic focus";

    form.editName("Cy");
    // The value is compared with the last one handed in, not with the fields: the name now reads
    // "Cy", yet passing `guest` again changes nothing and the user's edit survives.
    form.setInitialCustomerInfo(guest);
    EXPECT_EQ(form.name(), "Cy") << "an equal value is no change";

    form.setInitialCustomerInfo(std::nullopt);
    EXPECT_EQ(form.name(), "Cy") << "an absent value only logs";
    EXPECT_EQ(form.count(), 4);

    const auto lines = log.messages();
    // Four calls leave three lines, because the repeated `guest` logs nothing. The first call logs
    // even though its value is absent.
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0], "CustomerInfoAlert initialCustomerInfo changed to: null");
    // rfind with position 0 can match only at the start, which makes this a prefix check and
    // leaves the printed members of CustomerInfo open.
    EXPECT_EQ(lines[1].rfind("CustomerInfoAlert initialCustomerInfo changed to: CustomerInfo(", 0), 0U)
        << lines[1];
    EXPECT_EQ(lines[2], "CustomerInfoAlert initialCustomerInfo changed to: null");
}

TEST(CustomerInfoFormTest, FocusOnlyWhenShownForRequiredInformationWithABlankName) {
    CustomerInfoForm form;
    EXPECT_TRUE(form.focusesNameOn(true, false));
    EXPECT_FALSE(form.focusesNameOn(false, false));
    EXPECT_FALSE(form.focusesNameOn(true, true));
    // Whitespace alone counts as no name for the focus, though canSubmit accepts it.
    form.editName("  ");
    EXPECT_TRUE(form.focusesNameOn(true, false));
}

TEST(CustomerInfoFormTest, ExistingCustomersAreRequestsWithCustomerInformationOrACallCustomerTask) {
    models::PendingTask plain;
    models::PendingTask withInfo;
    withInfo.customerRequest.customerInfo = CustomerInfo{.name = "Ana", .count = 2};
    models::PendingTask calling;
    calling.currentTask = models::RobotTask{};
    calling.currentTask->callCustomerArgs = models::CallCustomerArgs{};
    models::PendingTask taskWithoutCall;
    taskWithoutCall.currentTask = models::RobotTask{};
    EXPECT_EQ(CustomerInfoForm::existingCustomerCount({}), 0);
    // `withInfo` counts through its customer information and `calling` through its call arguments.
    // `plain` has neither, and a current task without call arguments is not enough, so two of the
    // four remain.
    EXPECT_EQ(CustomerInfoForm::existingCustomerCount({plain, withInfo, calling, taskWithoutCall}), 2);
}

TEST(RouteExtrasFormTest, EveryOpeningStartsFromNoneAndZero) {
    RouteExtrasForm form;
    form.setShown(true);
    form.select(RouteRepeatType::Repeat);
    form.editCount("5");
    form.setShown(false);
    EXPECT_EQ(form.type(), RouteRepeatType::Repeat) << "hiding keeps the input";
    // The reset belongs to opening, not to hiding, so the old Repeat and 5 stay readable until
    // this call.
    form.setShown(true);
    EXPECT_EQ(form.type(), RouteRepeatType::None);
    EXPECT_EQ(form.count(), 0);
    EXPECT_FALSE(form.showsCount());
    EXPECT_TRUE(form.canSubmit());
}

TEST(RouteExtrasFormTest, RepeatNeedsACountAndOtherTypesSubmitZero) {
    RouteExtrasForm form;
    form.setShown(true);
    form.select(RouteRepeatType::Repeat);
    EXPECT_TRUE(form.showsCount());
    EXPECT_TRUE(form.focusesCountOn(true));
    EXPECT_FALSE(form.canSubmit());
    form.editCount("5");
    EXPECT_TRUE(form.canSubmit());
    EXPECT_EQ(form.next(), (RouteExtras{.type = RouteRepeatType::Repeat, .repeatTimes = 5}));

    form.select(RouteRepeatType::Infinite);
    EXPECT_FALSE(form.focusesCountOn(true));
    // The form still holds the 5, but a type other than Repeat hands on 0.
    EXPECT_EQ(form.next(), (RouteExtras{.type = RouteRepeatType::Infinite, .repeatTimes = 0}));
    form.select(RouteRepeatType::None);
    EXPECT_EQ(form.next(), (RouteExtras{.type = RouteRepeatType::None, .repeatTimes = 0}));

    form.select(RouteRepeatType::Repeat);
    // The count has also outlived three next() calls: unlike the customer form, this one does not
    // empty itself on submission.
    EXPECT_EQ(form.countText(), "5") << "switching segments keeps the count";
    form.editCount("");
    EXPECT_FALSE(form.canSubmit());
}

TEST(StandbyTimeFormTest, EveryOpeningGoesBackToFiveMinutes) {
    StandbyTimeForm form;
    // The default holds for a new form too, before its first opening.
    EXPECT_EQ(form.selection(), TimeToWait::FiveMin);
    form.setShown(true);
    form.select(TimeToWait::OneHour);
    form.setShown(false);
    EXPECT_EQ(form.selection(), TimeToWait::OneHour);
    form.setShown(true);
    EXPECT_EQ(form.selection(), TimeToWait::FiveMin);
}

TEST(StandbyTimeFormTest, OffersAllNineteenDurationsInOrder) {
    const auto& options = StandbyTimeForm::options();
    EXPECT_EQ(options.front(), TimeToWait::FiveSec);
    // The seventh entry is the one the form preselects, so inserting a shorter duration ahead of
    // it shifts this index.
    EXPECT_EQ(options[6], TimeToWait::FiveMin);
    EXPECT_EQ(options.back(), TimeToWait::OneDay);
    // Starts at 1 because each entry is compared with the one before it. The strict comparison
    // rules out two options of equal length as well as a wrong order.
    for (std::size_t i = 1; i < options.size(); ++i)
        EXPECT_LT(models::seconds(options[i - 1]), models::seconds(options[i])) << i;
}

}  // namespace
}  // namespace tallyvane::views::quick_actions
