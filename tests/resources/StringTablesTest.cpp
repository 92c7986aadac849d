// The real tables: every key of the app in all three locales, with matching placeholders and no empty text.

#include "core/resources/Placeholders.h"
#include "core/resources/Resources.h"
#include "tests/resources/KeyList.h"
#include "tests/resources/TestResources.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace tallyvane::resources {
namespace {

using testing::appStringKeys;
using testing::kTableLocales;

// A set drops order and repeats, so a translation may move a placeholder or use it twice. What
// must match is the pair of number and conversion: number 1 used twice with 's' gives the single
// pair (1, 's'), while number 1 with 's' and again with 'd' gives two pairs.
std::set<std::pair<std::size_t, char>> placeholderSet(std::string_view text) {
    std::set<std::pair<std::size_t, char>> set;
    for (const auto& placeholder : findPlaceholders(text))
        set.emplace(placeholder.number, placeholder.conversion);
    return set;
}

// The keys the app looks up with arguments, and how many; every other key is looked up bare.
const std::map<std::string_view, std::size_t>& argumentCounts() {
    // Built on the first call and kept for the run. The keys view string literals, which outlive
    // the map. A key that takes arguments must be listed here, or the placeholder test expects its
    // text to have none.
    static const std::map<std::string_view, std::size_t> counts{
        {"an_error_occurred_with_response_code_body", 2},
        {"access_code_with_value", 1},
        {"action_intent", 1},
        {"android_battery", 1},
        {"are_you_sure_you_want_to_delete", 1},
        {"automatic_translation_disabled_desc", 1},
        {"battery", 1},
        {"buttons_receiver", 1},
        {"can_start_in", 1},
        {"cannot_repeat_action_for_action_intent", 1},
        {"characters_limit_100", 1},
        {"charging", 1},
        {"current_location", 1},
        {"current_route", 1},
        {"current_wait_location", 1},
        {"delete_connection_config_confirm", 1},
        {"download_success_destination", 1},
        {"download_success_with_filename", 1},
        {"emergency_stop_pressed", 1},
        {"error_with_error_text", 1},
        {"failed_to_parse_input_data_to_type_please_try_again", 1},
        {"has_network", 1},
        {"invalid_qr_data", 1},
        {"last_known_location", 1},
        {"light", 1},
        {"location_and_location_name", 1},
        {"no_ip_found_for_service_name", 1},
        {"printer", 1},
        {"printer_status", 1},
        {"repeat_more_time_s", 1},
        {"rfid_scanner", 1},
        {"robot_status", 1},
        {"robot_was_heading_to_location", 1},
        {"route_and_route_name", 1},
        {"select_existing_customer_from_staff_tasks", 1},
        {"service_not_found_name", 1},
        {"showing_recalibration_alert", 1},
        {"signed_out_of_named_venue", 1},
        {"speaker_sensor", 1},
        {"target_location", 1},
        {"switch_connection_question", 1},
        {"task_accepted_by", 1},
        {"tasks_with_num_tasks", 1},
        {"temporary_wait_location_will_expire_in", 1},
        {"total_pending_tasks_to_do", 1},
        {"total_robot_tasks_to_do", 1},
        {"total_robots", 1},
        {"tray", 1},
        {"type", 1},
        {"unexpected_response_type", 1},
        {"update_flow_failed_result_code", 1},
    };
    return counts;
}

class StringTablesTest : public ::testing::Test {
protected:
    // Leaves the shared m_resources in the requested locale, so callers name a locale for each
    // lookup and do not depend on the one before.
    std::string textOf(const StringResource& resource, std::string_view locale) {
        m_resources.setLocale(locale);
        return m_resources.getString(resource);
    }

    // googletest builds a new fixture object for each test, so a locale set in one test never
    // reaches the next.
    Resources m_resources{locateResourceRoot(), "C"};
};

TEST_F(StringTablesTest, GeneratedConstantsAreExactlyTheAppsKeysInKeyOrder) {
    const auto all = Res::allStrings();
    const auto& expected = appStringKeys();
    // The loop indexes both lists with one counter, so a difference in length has to end the test
    // here.
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i], expected[i].resource) << "slot " << i + 1;
        EXPECT_EQ(all[i]->key, expected[i].key);
        EXPECT_EQ(all[i]->id, "string:" + std::string(expected[i].key));
        if (i > 0) {
            // Strictly less also rules out a repeated key. The underscore is 0x5F and the
            // lowercase letters start at 0x61, so a key such as _10_hour comes ahead of those that
            // begin with a lowercase letter.
            EXPECT_LT(all[i - 1]->key, all[i]->key) << "keys follow byte order";
        }
    }
}

TEST_F(StringTablesTest, EveryKeyHasANonEmptyTextInEveryLocale) {
    for (const StringResource* resource : Res::allStrings()) {
        for (const auto& locale : kTableLocales) {
            const std::string text = textOf(*resource, locale.locale);
            EXPECT_FALSE(text.empty()) << resource->key << " in " << locale.name;
            // A text of blanks, tabs or newlines alone passes the check above but gives npos here,
            // because it holds nothing to read.
            EXPECT_NE(text.find_first_not_of(" \t\n"), std::string::npos)
                << resource->key << " in " << locale.name;
        }
    }
}

TEST_F(StringTablesTest, PlaceholdersAreTheSameInEveryLocale) {
    for (const StringResource* resource : Res::allStrings()) {
        // One reference set per key, taken from the C locale's text before the inner loop switches
        // m_resources to other locales.
        const auto expected = placeholderSet(textOf(*resource, "C"));
        for (const auto& locale : kTableLocales) {
            EXPECT_EQ(placeholderSet(textOf(*resource, locale.locale)), expected)
                << resource->key << " in " << locale.name;
        }
    }
}

TEST_F(StringTablesTest, KeysLookedUpWithArgumentsHaveOnePlaceholderPerArgumentAndOthersNone) {
    for (const StringResource* resource : Res::allStrings()) {
        const auto found = argumentCounts().find(resource->key);
        // An unlisted key counts as zero arguments, which leaves the expected set below empty and
        // makes any placeholder in its text a failure.
        const std::size_t count = found == argumentCounts().end() ? 0 : found->second;
        for (const auto& locale : kTableLocales) {
            std::set<std::size_t> numbers;
            for (const auto& [number, conversion] : placeholderSet(textOf(*resource, locale.locale))) {
                numbers.insert(number);
                EXPECT_TRUE(conversion == 's' || conversion == 'd') << resource->key << " in " << locale.name;
            }
            std::set<std::size_t> expected;
            // Numbers run from 1 without a gap: two arguments expect {1, 2}, so a text with {1} or
            // {1, 3} fails. Using a number twice changes nothing, because both sides are sets.
            for (std::size_t n = 1; n <= count; ++n) expected.insert(n);
            EXPECT_EQ(numbers, expected) << resource->key << " in " << locale.name;
        }
    }
}

TEST_F(StringTablesTest, EveryChineseTextIsWrittenInChinese) {
    // A Chinese text with no CJK character is almost surely an untranslated copy.
    for (const StringResource* resource : Res::allStrings()) {
        const std::string chinese = textOf(*resource, "zh");
        // In UTF-8 each byte of a character outside ASCII is 0x80 or more, and ASCII bytes are
        // below it. The cast matters where char is signed: 0xE5 would be -27 there and never reach
        // 0x80.
        const bool hasMultiByte = std::any_of(chinese.begin(), chinese.end(),
                                              [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        EXPECT_TRUE(hasMultiByte) << resource->key << ": " << chinese;
    }
    // Exact texts tie each locale to its own table, here asked for by the bare language code.
    EXPECT_EQ(textOf(Res::string::cancel, "es"), "Cancelar");
    EXPECT_EQ(textOf(Res::string::cancel, "zh"), "取消");
    EXPECT_EQ(textOf(Res::string::cancel, "C"), "Cancel");
}

struct FixedLabelCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const StringResource* resource;
    const char* english;
};

// StringTablesTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FixedLabelTest : public StringTablesTest, public ::testing::WithParamInterface<FixedLabelCase> {};

TEST_P(FixedLabelTest, EnglishIsTheFixedLabelAndOtherLocalesTranslateIt) {
    const auto& [name, resource, english] = GetParam();
    EXPECT_EQ(textOf(*resource, "C"), english);
    EXPECT_NE(textOf(*resource, "es"), english);
    EXPECT_NE(textOf(*resource, "zh"), english);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, FixedLabelTest,
    ::testing::Values(FixedLabelCase{"SelectPickupLocation", &Res::string::select_pickup_location,
                                     "Select pickup location"},
                      FixedLabelCase{"Deliveries", &Res::string::deliveries, "Deliveries"},
                      FixedLabelCase{"SelectDeliveryLocation", &Res::string::select_delivery_location,
                                     "Select delivery location"},
                      FixedLabelCase{"PrinterNotConnected", &Res::string::printer_not_connected,
                                     "Printer not connected"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::resources
