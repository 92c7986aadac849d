/*
 * Fixes the exact text that getDescription builds for robot tasks and for customer details, one
 * row per combination of fields. The expected texts show string keys in angle brackets, with an
 * argument after a colon, so a row fails on a wrong key, value or punctuation mark and not on a
 * change of translation. The current time is passed in as a constant, which keeps the countdown
 * rows repeatable. The last test uses a string table whose lookups fail and expects the exception
 * to reach the caller.
 */
#include "core/models/CustomerInfo.h"
#include "core/models/RobotTask.h"
#include "tests/models/TestStringTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyvane::models {
namespace {

using namespace std::chrono_literals;
using utility::Instant;

const testing::TestStringTable kStrings;
// The 200ms matter to the rows about the start time. Adding 600ms gives 12:00:00.800, still the
// same second, and no delay is announced. Adding 900ms gives 12:00:01.100, and the text says 1s
// although less than a second has to pass. Rounding this constant to a full second would put both
// rows on the same side of the boundary.
const Instant kNow = *utility::parseIso8601("2024-05-01T12:00:00.200Z");

Location place(const std::string& name) {
    return Location{name, LocationType::TABLE};
}

// The start lies five seconds in the past, so a text has no delay part unless a row sets a later
// start.
RobotTask task(ActionIntent intent) {
    return RobotTask{.actionIntent = intent, .canStartAt = kNow - 5s};
}

// Lets a row state only what differs: the change is applied to the plain task before it is
// returned.
template <class F>
RobotTask task(ActionIntent intent, F&& change) {
    RobotTask t = task(intent);
    change(t);
    return t;
}

struct TaskCase {
    friend void PrintTo(const TaskCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    RobotTask task;
    std::string expected;
};

class RobotTaskDescriptionTest : public ::testing::TestWithParam<TaskCase> {};

TEST_P(RobotTaskDescriptionTest, SaysWhatTheTaskWillDo) {
    // The whole text is compared, so the order of the parts, the spaces and the full stops all
    // count.
    EXPECT_EQ(getDescription(GetParam().task, kStrings, kNow), GetParam().expected);
}

// Only the number of trays shows up in the expected text, so the values in here are mere filling.
Delivery tray(std::int32_t index) {
    return Delivery{{"", "", ""}, index, place("T")};
}

// A field that the intent doesn't use leaves no trace, as with the place in the second row. A
// standby without a place has an empty main part, yet a wait still follows it with its separator,
// hence the text that begins with a full stop. Durations leave out leading units that are zero but
// keep later ones: 120 seconds give "2m 0s", 90 give "1m 30s".
INSTANTIATE_TEST_SUITE_P(
    Intents, RobotTaskDescriptionTest,
    ::testing::Values(
        TaskCase{"DefaultLocation", task(ActionIntent::DEFAULT_LOCATION), "<go_to_default_location>"},
        TaskCase{"DefaultLocationIgnoresPlace",
                 task(ActionIntent::DEFAULT_LOCATION, [](RobotTask& t) { t.location = place("T"); }),
                 "<go_to_default_location>"},
        TaskCase{"GreetCustomer", task(ActionIntent::GREET_CUSTOMER), "<go_to_entrance_and_standby>"},
        TaskCase{"TakeOrderAtTable",
                 task(ActionIntent::TAKE_ORDER, [](RobotTask& t) { t.location = place("T4"); }),
                 "<go_to_location_name> T4 <for_action_intent> TAKE_ORDER"},
        TaskCase{"StandbyNowhere", task(ActionIntent::STANDBY), ""},
        TaskCase{"StandbyNowhereWithWait",
                 task(ActionIntent::STANDBY, [](RobotTask& t) { t.standbyTimeToWait = 120; }),
                 ". <can_start_in:2m 0s>."},
        TaskCase{"ZeroWaitAddsNothing",
                 task(ActionIntent::STANDBY,
                      [](RobotTask& t) {
                          t.location = place("Bar");
                          // Zero counts as no wait; it doesn't produce "0s".
                          t.standbyTimeToWait = 0;
                      }),
                 "<go_to_location_name> Bar <for_action_intent> STANDBY"},
        TaskCase{"RouteWithoutRoute", task(ActionIntent::ROUTE), "<follow_route> <unknown>"},
        TaskCase{"RouteRepeatedWithoutEnd",
                 task(ActionIntent::ROUTE,
                      [](RobotTask& t) {
                          t.route = Route{.routeName = "Loop"};
                          // The endless text is expected for the type Infinite together with a
                          // count of -1.
                          t.routeExtras = RouteExtras{RouteRepeatType::Infinite, -1};
                      }),
                 "<follow_route> Loop. <repeat_infinite_times>"},
        TaskCase{"RouteRepeatedThrice",
                 task(ActionIntent::ROUTE,
                      [](RobotTask& t) {
                          t.route = Route{.routeName = "Loop"};
                          // The type says None, yet the three repeats are announced: a positive
                          // count is enough.
                          t.routeExtras = RouteExtras{RouteRepeatType::None, 3};
                      }),
                 "<follow_route> Loop. <repeat_more_time_s:3>"},
        TaskCase{"RouteRepeatedZeroTimes",
                 task(ActionIntent::ROUTE,
                      [](RobotTask& t) {
                          t.route = Route{.routeName = "Loop"};
                          // The reverse of the row above: the type says Repeat, but a count of
                          // zero adds nothing.
                          t.routeExtras = RouteExtras{RouteRepeatType::Repeat, 0};
                      }),
                 "<follow_route> Loop"},
        TaskCase{"RouteRepeatedBelowMinusOne",
                 task(ActionIntent::ROUTE,
                      [](RobotTask& t) {
                          // A count below -1 is neither printed nor taken as endless. The route
                          // itself is left unset, which gives the unknown mark.
                          t.routeExtras = RouteExtras{RouteRepeatType::Repeat, -2};
                      }),
                 "<follow_route> <unknown>"},
        TaskCase{"PickupDeliverUnknowns", task(ActionIntent::PICKUP_DELIVER),
                 "<pickup_from> <unknown> <and_deliver_to> <unknown> <trays>"},
        TaskCase{"PickupDeliverTwoTrays",
                 task(ActionIntent::PICKUP_DELIVER,
                      [](RobotTask& t) {
                          t.location = place("Kitchen");
                          // The number printed is the length of this list. The next row sets the
                          // arguments with an empty list and gets 0, whereas arguments that are
                          // not set at all give the unknown mark.
                          t.pickupDeliverArgs = PickupDeliverArgs{{tray(1), tray(2)}};
                      }),
                 "<pickup_from> Kitchen <and_deliver_to> 2 <trays>"},
        TaskCase{"PickupDeliverNoTrays",
                 task(ActionIntent::PICKUP_DELIVER,
                      [](RobotTask& t) { t.pickupDeliverArgs = PickupDeliverArgs{}; }),
                 "<pickup_from> <unknown> <and_deliver_to> 0 <trays>"},
        TaskCase{"CallCustomerAtEntrance",
                 task(ActionIntent::CALL_CUSTOMER,
                      [](RobotTask& t) {
                          // Two places are in play: this one is where the robot goes, and the one
                          // in the arguments, T7, is where the party will sit.
                          t.location = Location{"Entrance", LocationType::ENTRANCE};
                          t.callCustomerArgs = CallCustomerArgs{
                              CustomerInfo{
                                  .requestType = CustomerInfoType::DineIn, .name = "Ana", .count = 4},
                              place("T7")};
                      }),
                 "<go_to_location_name> Entrance <for_action_intent> CALL_CUSTOMER. <customer>: Ana "
                 "<party_of> 4. "
                 "<seat_at> T7."},
        TaskCase{"CallCustomerWithoutNameLeavesItOut",
                 task(ActionIntent::CALL_CUSTOMER,
                      [](RobotTask& t) {
                          t.location = Location{"Entrance", LocationType::ENTRANCE};
                          // Without a name its space goes too, so a single space stands between
                          // the colon and the party size.
                          t.callCustomerArgs = CallCustomerArgs{
                              CustomerInfo{.requestType = CustomerInfoType::DineIn, .count = 2}, place("T1")};
                      }),
                 "<go_to_location_name> Entrance <for_action_intent> CALL_CUSTOMER. <customer>: <party_of> "
                 "2. "
                 "<seat_at> T1."},
        TaskCase{"CallCustomerOnRouteHasNoCustomerPart",
                 task(ActionIntent::CALL_CUSTOMER,
                      [](RobotTask& t) {
                          // The arguments equal those of the entrance row, but with a route and no
                          // location the text switches to another key and drops the customer part.
                          t.route = Route{.routeName = "Loop"};
                          t.callCustomerArgs = CallCustomerArgs{
                              CustomerInfo{
                                  .requestType = CustomerInfoType::DineIn, .name = "Ana", .count = 4},
                              place("T7")};
                      }),
                 "<follow_route_variant_2> Loop"},
        TaskCase{"StartWithinTheSameSecondIsNotDelayed",
                 task(ActionIntent::DEFAULT_LOCATION, [](RobotTask& t) { t.canStartAt = kNow + 600ms; }),
                 "<go_to_default_location>"},
        TaskCase{"StartNinetySecondsAhead",
                 task(ActionIntent::DEFAULT_LOCATION, [](RobotTask& t) { t.canStartAt = kNow + 90s; }),
                 "<go_to_default_location>. <can_start_in:1m 30s>."},
        TaskCase{"StartAcrossASecondBoundary",
                 task(ActionIntent::DEFAULT_LOCATION, [](RobotTask& t) { t.canStartAt = kNow + 900ms; }),
                 "<go_to_default_location>. <can_start_in:1s>."},
        TaskCase{"WaitAndDelayBothCount",
                 task(ActionIntent::TAKE_ORDER,
                      [](RobotTask& t) {
                          t.location = place("T");
                          // 3725 seconds are 3600 + 120 + 5, so "1h 2m 5s". The wait and the later
                          // start are announced one after the other, not added up to 3770. The
                          // wait part ends with its own full stop and the separator brings
                          // another, which explains the two in a row.
                          t.standbyTimeToWait = 3725;
                          t.canStartAt = kNow + 45s;
                      }),
                 "<go_to_location_name> T <for_action_intent> TAKE_ORDER. <can_start_in:1h 2m 5s>.. "
                 "<can_start_in:45s>."}),
    [](const ::testing::TestParamInfo<TaskCase>& info) { return std::string(info.param.name); });

struct InfoCase {
    // Gives failure messages the row's name instead of raw bytes.
    friend void PrintTo(const InfoCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    CustomerInfo info;
    std::string expected;
};

class CustomerInfoDescriptionTest : public ::testing::TestWithParam<InfoCase> {};

TEST_P(CustomerInfoDescriptionTest, ListsTheKnownDetailsLineByLine) {
    EXPECT_EQ(getDescription(GetParam().info, kStrings), GetParam().expected);
}

// The guest count appears for dine-in and reservation; the pick-up, voicemail and delivery rows
// set one and expect no line for it. A name of blanks is left out, but an empty phone number still
// gets its line, which ends in a space. In the last row the address keeps both of its own line
// breaks, and just the break that would close the final line is missing. Trimming all white space
// from the end would fail these last two cases.
INSTANTIATE_TEST_SUITE_P(
    Guests, CustomerInfoDescriptionTest,
    ::testing::Values(
        InfoCase{"BlankNameNoCount",
                 {.requestType = CustomerInfoType::PickUp, .name = "   ", .count = 2},
                 "<request_type>: <pick_up>"},
        InfoCase{"DineInWithNameAndCount",
                 {.requestType = CustomerInfoType::DineIn, .name = "Ana", .count = 4},
                 "<request_type>: <dine_in>\n<customer_name>: Ana\n<customer_count>: 4"},
        InfoCase{"ReservationCountsGuests",
                 {.requestType = CustomerInfoType::Reservation, .count = 6},
                 "<request_type>: <reservation>\n<customer_count>: 6"},
        InfoCase{"VoicemailDoesNotCount",
                 {.requestType = CustomerInfoType::Voicemail, .name = "Bo", .count = 6},
                 "<request_type>: <voicemail>\n<customer_name>: Bo"},
        InfoCase{"EmptyPhoneStillGivesLine",
                 {.requestType = CustomerInfoType::Other, .phoneNumber = ""},
                 "<request_type>: <other>\n<phone_number>: "},
        InfoCase{
            "AllContacts",
            {.requestType = CustomerInfoType::Delivery,
             .name = "Cy",
             .count = 1,
             .phoneNumber = "555",
             .email = "cy@example.com",
             .address = "1 Main St"},
            "<request_type>: <delivery>\n<customer_name>: Cy\n<phone_number>: 555\n<email>: cy@example.com\n"
            "<address>: 1 Main St"},
        InfoCase{"LastValueKeepsAllButOneBreak",
                 {.requestType = CustomerInfoType::Other, .address = "Flat 2\n\n"},
                 "<request_type>: <other>\n<address>: Flat 2\n\n"}),
    [](const ::testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

TEST(DescriptionFailureTest, LookupFailuresPassThrough) {
    const testing::FailingStringTable broken;
    EXPECT_THROW(getDescription(CustomerInfo{.requestType = CustomerInfoType::DineIn}, broken),
                 std::runtime_error);
    // With a wait set there is a text to look up whatever the intent itself adds; a standby
    // without place or wait, for one, has an empty description.
    EXPECT_THROW(
        getDescription(RobotTask{.actionIntent = ActionIntent::KIOSK, .standbyTimeToWait = 5}, broken, kNow),
        std::runtime_error);
}

}  // namespace
}  // namespace tallyvane::models
