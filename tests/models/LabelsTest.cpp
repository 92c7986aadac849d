/*
 * Turns the constants of each listed enumeration into display text and compares the joined result
 * with one expected line. A row holds a closure that calls allTexts with the getLabel or
 * getDescription function for its type, and the single parameterised test runs that closure
 * against the shared kStrings table. In the expected lines a looked-up key stands in angle
 * brackets, while a fixed text stands bare. A separate test swaps in a failing table to tell the
 * two kinds apart.
 */
#include "core/models/Labels.h"
#include "tests/models/TestStringTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace tallyvane::models {
namespace {

const testing::TestStringTable kStrings;

// Every constant's text in declaration order, joined by "|".
template <class E>
std::string allTexts(std::string (*text)(E, const resources::IStringTable&)) {
    std::string joined;
    for (E value : utility::enumValues<E>()) {
        // The bar goes in once there is text to separate, so the four Role descriptions come out
        // with three bars between them and none at the ends.
        if (!joined.empty()) joined += '|';
        joined += text(value, kStrings);
    }
    return joined;
}

// One enumeration to check. The name also becomes the test's suffix, so it must be unique and free
// of spaces and punctuation.
struct LabelCase {
    // GoogleTest finds this friend through the argument type and prints the name instead of the
    // raw bytes of the row.
    friend void PrintTo(const LabelCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    // The closure hides the enumeration type, so rows for different types fit one table. Naming
    // the type in allTexts also picks the matching overload of getLabel or getDescription.
    std::function<std::string()> texts;
    std::string expected;
};

class LabelsTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelsTest, EachConstantReadsItsKeyOrFixedText) {
    EXPECT_EQ(GetParam().texts(), GetParam().expected);
}

// Expected texts follow declaration order, so adding, removing or moving a constant means changing
// its row here. Constants may share a key: the second and third intents both give
// go_to_location_and_standby, and the fifth and sixth both give go_to_entrance_and_standby.
INSTANTIATE_TEST_SUITE_P(
    Enumerations, LabelsTest,
    ::testing::Values(
        LabelCase{
            "ActionIntentDescriptions", [] { return allTexts<ActionIntent>(getDescription); },
            "<go_to_default_location>|<go_to_location_and_standby>|<go_to_location_and_standby>|"
            "<title_notify_pending_tasks_view>|<go_to_entrance_and_standby>|<go_to_entrance_and_standby>|"
            "<go_to_entrance_to_seat_customer>|<show_customer_to_their_table>|<go_to_table_to_take_order>|"
            "<go_to_table_to_check_on_customer>|<help_customer_at_table>|<called_for_help>|"
            "<deliver_to_location_only>|<pickup_and_deliver_to_table>|<go_to_location_to_pickup_dishes>|"
            "<go_to_cleaning_location>|<route>|<kiosk>|Wait for missed delivery at pickup location"},
        LabelCase{"RoleDescriptions", [] { return allTexts<Role>(getDescription); },
                  "<other_i_e_everything_else>|<server_e_g_take_customer_orders>|"
                  "<delivery_e_g_deliver_food_packages>|<cleanup_e_g_go_to_location_to_pick_up_dishes>"},
        LabelCase{"LocationTypeLabels", [] { return allTexts<LocationType>(getLabel); },
                  "<default_location_type>|<table>|<entrance>|Front|<cleanup>|<charge>|<other>"},
        LabelCase{"PendingTaskTypeLabels", [] { return allTexts<PendingTaskType>(getLabel); },
                  "<hardware_robot_issue>|<hardware_button_receiver_issue>|<hardware_light_issue>|"
                  "<hardware_speaker_sensor_issue>|<hardware_rfid_reader_issue>|<hardware_printer_issue>|"
                  "<stuck_at_location>|<pickup_unfulfilled>|<missed_delivery>|<missed_customer_call>|"
                  "<robot_location_not_found>|Robot charging failed|<dine_in_request>|<pick_up_request>|"
                  "<order_takeout_request>|<generic_request>"},
        LabelCase{"RobotTaskStatusLabels", [] { return allTexts<RobotTaskStatus>(getLabel); },
                  "<queued>|<navigating>|<running>|<paused>"},
        LabelCase{"CustomerInfoTypeLabels", [] { return allTexts<CustomerInfoType>(getLabel); },
                  "<dine_in>|<pick_up>|<order_takeout>|<delivery>|<reservation>|<voicemail>|<support_request>"
                  "|<other>"},
        LabelCase{"RouteRepeatTypeLabels", [] { return allTexts<RouteRepeatType>(getLabel); },
                  "<none>|<repeat>|<infinite>"},
        LabelCase{"OperationLabels", [] { return allTexts<CustomerRequestItemOperation>(getLabel); },
                  "<add>|<modify>|<cancel>|<question>"},
        LabelCase{"RobotStatusLabels", [] { return allTexts<RobotStatus>(getLabel); },
                  "<disconnected>|<connected>"},
        LabelCase{"UsbStatusLabels", [] { return allTexts<USBConnectionStatus>(getLabel); },
                  "<disconnected>|<connecting>|<connected>"},
        LabelCase{"ConnectionStatusLabels", [] { return allTexts<ZorvClientConnectionStatusEnum>(getLabel); },
                  "<disconnected>|<connecting>|<connected>"},
        LabelCase{"PrinterConnectionLabels", [] { return allTexts<PrinterConnectionStatus>(getLabel); },
                  "<disconnected>|<connecting>|<connected>|<failed>|<connection_interrupted>"},
        LabelCase{"PrinterStatusLabels", [] { return allTexts<PrinterStatus>(getLabel); },
                  "<unknown>|<normal>|<cover_open>|<paper_empty>|<send_fail>"},
        LabelCase{"TimeFormatLabels", [] { return allTexts<TimeFormat>(getLabel); }, "<_12_hour>|<_24_hour>"},
        LabelCase{
            "TimeToWaitLabels", [] { return allTexts<TimeToWait>(getLabel); },
            "<_5_sec>|<_10_sec>|<_15_sec>|<_30_sec>|<_1_min>|<_2_min>|<_5_min>|<_10_min>|<_15_min>|"
            "<_20_min>|<_30_min>|<_1_hour>|<_2_hour>|<_3_hour>|<_4_hour>|<_5_hour>|<_10_hour>|<half_day>|"
            "<_1_day>"}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

TEST(LabelsFailureTest, FixedTextsNeedNoTableAndLookupFailuresPassThrough) {
    const testing::FailingStringTable broken;
    // The three fixed texts must come back without depending on a lookup, since a lookup in this
    // table throws.
    EXPECT_EQ(getLabel(LocationType::FRONT, broken), "Front");
    EXPECT_EQ(getLabel(PendingTaskType::RobotChargingFailed, broken), "Robot charging failed");
    EXPECT_EQ(getDescription(ActionIntent::WAIT_FOR_MISSED_DELIVERY_AT_PICKUP, broken),
              "Wait for missed delivery at pickup location");
    // A plain string makes ThrowsMessage compare the whole message, so the lookup's exception has
    // to arrive with its text unchanged. CLEANING is looked up under cleanup, not under its own
    // name.
    EXPECT_THAT([&] { getLabel(LocationType::CLEANING, broken); },
                ::testing::ThrowsMessage<std::runtime_error>("Resource with ID='string:cleanup' not found"));
}

}  // namespace
}  // namespace tallyvane::models
